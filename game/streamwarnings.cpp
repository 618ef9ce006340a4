/*
 * Writes and flushes each warning, then clears stream errors for the next.
 */
#include "streamwarnings.h"

#include <ostream>

namespace tavrolo {

void StreamWarnings::warn(const std::string &line)
{
    m_stream << line << '\n';
    m_stream.flush();
    m_stream.clear();
}

} // namespace tavrolo
