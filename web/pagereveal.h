#ifndef TAVROLO_WEB_PAGEREVEAL_H
#define TAVROLO_WEB_PAGEREVEAL_H

#include "formcontrols.h"
#include "keptpictures.h"
#include "pagepictures.h"
#include "picturelimits.h"
#include "picturewire.h"

#include <cstdint>
#include <memory>
#include <string>

// The reveal pictures as the page reads them: the page's script fetches a
// file, decodes it in its worker under the helpers' bounds and holds the
// bitmap (reveal.js); what each file gave, a picture or why not, is kept by
// the reveal's own rule (keptpictures.h) while the server says, by the
// file's validators, that it is unchanged and the box is the same size.
class PageReveal {
public:
    // How the page's reader of a reveal file can end without an answer about
    // the file; any other failure it gives is a helper's exit status
    // (picturelimits.h), which the worker's judge of files gives.
    enum class ReaderEnd : std::uint8_t { PastTheDeadline = 1, Crashed = 2 };

    // The page's reader's deadline in force, which a reason names.
    void setDeadline(int milliseconds) { m_deadlineMilliseconds = milliseconds; }
    [[nodiscard]] tavrolo::PictureLoad load(const std::string &fileName, tavrolo::Hand hand, tavrolo::PixelSize size);

private:
    struct Given {
        tavrolo::reveal::PictureSize size; // the box it was read for
        std::shared_ptr<const PageBitmap> picture; // or none, and
        std::string failure; // why not
    };
    [[nodiscard]] const Given *keptFor(const std::string &fileName, tavrolo::PixelSize size);
    [[nodiscard]] Given readAnew(const std::string &fileName, tavrolo::PixelSize size);

    [[nodiscard]] std::string reasonFromPage(int failure) const;

    int m_deadlineMilliseconds = tavrolo::reveal::deadlineMilliseconds;
    tavrolo::KeptPictures<Given> m_kept;
};

#endif
