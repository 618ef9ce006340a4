#ifndef TAVROLO_WIN32_ANSWERPIPE_H
#define TAVROLO_WIN32_ANSWERPIPE_H

#include "kernelhandle.h"
#include "picturewire.h"

#include <windows.h>

#include <optional>
#include <string>
#include <thread>

// The pipes between the game and a picture helper: the request that goes
// in, and the answer read back on a thread of its own, so that the game waits
// on the helper and the answer together, within its deadline.

// A pipe whose one end the helper inherits; the game's end is not inherited.
struct Pipe {
    KernelHandle games;
    KernelHandle helpers;
};
// `bufferBytes`: the pipe's room, so that a write of that much never waits on the reader.
[[nodiscard]] std::optional<Pipe> pipeToHelper(bool helperReads, DWORD bufferBytes);

// The answer pipe's room: an answer for a box of that size, so that the
// helper writes its picture in one go.
[[nodiscard]] DWORD answerRoomBytes(tavrolo::PixelSize box);

// What the helper wrote before it was asked is no answer: it is dropped. The
// pipe holds no more than its room (`roomBytes`), so that much takes it all.
void dropEarlyOutput(HANDLE output, DWORD roomBytes);

// Writes the request and closes the helper's input.
void sendRequest(KernelHandle &input, const std::string &request);

// Reads the answer on a thread of its own: to one byte more than a picture
// the size of the box, to the end of the helper's output, or to a whole
// picture, which it signals: a helper that has answered need not be waited
// for to end.
class AnswerReader {
public:
    AnswerReader(HANDLE output, tavrolo::PixelSize box);
    ~AnswerReader() { finish(); }
    AnswerReader(const AnswerReader &) = delete;
    AnswerReader &operator=(const AnswerReader &) = delete;
    AnswerReader(AnswerReader &&) = delete;
    AnswerReader &operator=(AnswerReader &&) = delete;

    // Signalled once the answer is a whole picture; null if Windows could not make the signal.
    [[nodiscard]] HANDLE wholeSignal() const { return m_whole.get(); }

    // Once the answer is whole, or the helper has ended.
    const std::string &finish();

private:
    void read(HANDLE output, tavrolo::PixelSize box);

    std::string m_answer;
    KernelHandle m_whole;
    std::thread m_thread;
};

#endif
