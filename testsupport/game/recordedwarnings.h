#ifndef TAVROLO_TESTS_RECORDEDWARNINGS_H
#define TAVROLO_TESTS_RECORDEDWARNINGS_H

#include "warnings.h"

#include <string>

namespace tavrolo::test {

// The game's warnings, each line ended as a stream would end it, for a test to read.
class RecordedWarnings final : public Warnings {
public:
    void warn(const std::string &line) override { m_text += line + '\n'; }
    [[nodiscard]] const std::string &str() const { return m_text; }

private:
    std::string m_text;
};

} // namespace tavrolo::test

#endif
