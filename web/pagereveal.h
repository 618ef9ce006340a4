#ifndef TAVROLO_WEB_PAGEREVEAL_H
#define TAVROLO_WEB_PAGEREVEAL_H

#include "formcontrols.h"
#include "pagepictures.h"
#include "revealpolicy.h"

#include <cstdint>
#include <memory>
#include <string>

// The reveal pictures as the page reads them: the page's script fetches a
// file, decodes it in its worker under the helpers' bounds and holds the
// bitmap (reveal.js). What each file gave is kept by the reveal's rules, as
// on the desktop (revealpolicy.h), by what the server says of the file: its
// validators, given with the file and asked again before a kept one is shown.
class PageReveal {
public:
    // How the page's reader of a reveal file can end without an answer about
    // the file; any other failure it gives is a helper's exit status
    // (picturelimits.h), which the worker's judge of files gives.
    enum class ReaderEnd : std::uint8_t { PastTheDeadline = 1, Crashed = 2, NotStarted = 3 };

    // Tells the page's script the reader's deadline and start budget in force.
    PageReveal();

    [[nodiscard]] tavrolo::PictureLoad load(const std::string &fileName, tavrolo::Hand hand, tavrolo::PixelSize size);

private:
    using Given = tavrolo::PictureOrReason<std::shared_ptr<const PageBitmap>>;
    [[nodiscard]] tavrolo::reveal::FileLook lookAt(const std::string &fileName) const;
    [[nodiscard]] tavrolo::reveal::HelperGave<Given> read(const std::string &fileName, tavrolo::PixelSize size) const;
    [[nodiscard]] std::string reasonFromPage(int failure) const;

    int m_deadlineMilliseconds;
    tavrolo::reveal::RevealPolicy<Given> m_policy;
};

#endif
