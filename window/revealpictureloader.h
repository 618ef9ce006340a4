#ifndef TAVROLO_WINDOW_REVEALPICTURELOADER_H
#define TAVROLO_WINDOW_REVEALPICTURELOADER_H

#include "picturelimits.h"
#include "revealpolicy.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HelperProcess;

// Reads the computer's reveal pictures through the picture helper: a process
// of its own, with hard limits on memory and time, so that no file in the
// game's folder can freeze the game, swell it or end it. The game waits for
// the helper a bounded time and then gives up on the file. What a file gave
// is kept while the file is unchanged, so a helper is started only for a file
// not seen before or changed since.
class RevealPictureLoader {
public:
    // `deadlineMilliseconds`: how long a helper has to answer once asked; the
    // game's own, or longer for a test that is not about it.
    explicit RevealPictureLoader(
        QString helperProgram, int deadlineMilliseconds = tavrolo::reveal::deadlineMilliseconds);
    ~RevealPictureLoader();
    RevealPictureLoader(const RevealPictureLoader &) = delete;
    RevealPictureLoader &operator=(const RevealPictureLoader &) = delete;
    RevealPictureLoader(RevealPictureLoader &&) = delete;
    RevealPictureLoader &operator=(RevealPictureLoader &&) = delete;

    // The helper installed with the game, found from the game's own folder.
    [[nodiscard]] static QString installedHelper();

    // Starts a helper now if loading any of these files would need one, so
    // that its start-up is over by the time the picture is asked for.
    void startHelperAheadFor(const std::vector<std::string> &fileNames, tavrolo::PixelSize box);

    // The picture, no larger than the box asked for; or why the file could not be used.
    using Loaded = tavrolo::PictureOrReason<QImage>;
    // The file of that name (its bytes, as on disk) from the current folder,
    // scaled to `box` (device pixels) if it is larger.
    [[nodiscard]] Loaded load(const std::string &fileName, tavrolo::PixelSize box);

private:
    [[nodiscard]] static tavrolo::reveal::FileLook lookAt(const QByteArray &fileName);
    [[nodiscard]] tavrolo::reveal::HelperGave<Loaded> askHelper(
        HelperProcess &helper, const QByteArray &fileName, const QSize &box) const;

    QString m_helperProgram;
    int m_deadlineMilliseconds;
    std::unique_ptr<HelperProcess> m_waitingHelper;
    tavrolo::reveal::RevealPolicy<Loaded> m_policy;
};

#endif
