/*
 * Makes the pipes between the game and its helper process, sends a request down one and gathers
 * the answer from the other on a thread of its own. dropEarlyOutput discards whatever is waiting,
 * so it has to run before the request is sent, or it could take part of the answer.
 */
#include "answerpipe.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace reveal = tavrolo::reveal;

std::optional<Pipe> pipeToHelper(bool helperReads, DWORD bufferBytes)
{
    SECURITY_ATTRIBUTES inheritable {sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &inheritable, bufferBytes) == 0)
        return std::nullopt;
    Pipe pipe = helperReads ? Pipe {KernelHandle(writeEnd), KernelHandle(readEnd)}
                            : Pipe {KernelHandle(readEnd), KernelHandle(writeEnd)};
    // A helper that inherited the game's write end would hold its own input open and never see it
    // end when sendRequest closes the game's handle.
    if (SetHandleInformation(pipe.games.get(), HANDLE_FLAG_INHERIT, 0) == 0)
        return std::nullopt;
    return pipe;
}

DWORD answerRoomBytes(tavrolo::PixelSize box)
{
    // Capped before the cast, which would turn 4294967300 into 4.
    return static_cast<DWORD>(std::min<std::size_t>(tavrolo::reveal::largestAnswerBytes(box), MAXDWORD));
}

void dropEarlyOutput(HANDLE output, DWORD roomBytes)
{
    std::array<char, 4096> dropped {};
    // Peeking first keeps ReadFile from waiting on an empty pipe, and roomBytes bounds the loop if
    // the helper keeps writing.
    for (DWORD left = roomBytes; left > 0;) {
        DWORD waiting = 0;
        DWORD got = 0;
        if (PeekNamedPipe(output, nullptr, 0, nullptr, &waiting, nullptr) == 0 || waiting == 0
            || ReadFile(output, dropped.data(), std::min<DWORD>(waiting, dropped.size()), &got, nullptr) == 0
            || got == 0)
            return;
        left -= std::min(left, got);
    }
}

void sendRequest(KernelHandle &input, const std::string &request)
{
    DWORD written = 0;
    WriteFile(input.get(), request.data(), static_cast<DWORD>(request.size()), &written, nullptr);
    input.reset();
}

// The thread uses m_whole and m_answer at once, so the class must declare both before m_thread.
// The event is manual-reset: it stays set for a wait that starts late.
AnswerReader::AnswerReader(HANDLE output, tavrolo::PixelSize box)
    : m_whole(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread([this, output, box] { read(output, box); })
{
}

const std::string &AnswerReader::finish()
{
    // m_answer belongs to the thread until this join.
    if (m_thread.joinable())
        m_thread.join();
    return m_answer;
}

void AnswerReader::read(HANDLE output, tavrolo::PixelSize box)
{
    const std::size_t largest = reveal::largestAnswerBytes(box);
    std::array<char, std::size_t {64} * 1024> chunk {};
    DWORD got = 0;
    while (m_answer.size() <= largest
        && ReadFile(output, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) != 0 && got > 0) {
        // Keeps at most one byte over the largest answer, enough to show it is too long: with a
        // largest of 100000, full chunks add 65536 and then 34465, and the loop ends.
        m_answer.append(chunk.data(), std::min<std::size_t>(got, largest + 1 - m_answer.size()));
        if (m_whole && reveal::wholeAnswer(m_answer, box)) {
            SetEvent(m_whole.get());
            return;
        }
    }
}
