/*
 * Reads the command line in two steps: the tasks that take no count return first, and the others
 * need exactly one more argument, converted before the task's name is checked.
 */
#include "task.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bench {

Task Task::fromArguments(int argc, char *argv[])
{
    const std::span arguments(argv, static_cast<std::size_t>(argc));
    const std::string_view kind = arguments.size() > 1 ? arguments[1] : "";
    Task task;
    if (kind == "startup")
        return task;
    if (kind == "looks") {
        task.kind = Kind::Looks;
        return task;
    }
    // Three counts the program's own name, so a start without arguments ends here too, with the
    // usage.
    if (arguments.size() != 3)
        throw std::invalid_argument(
            "usage: startup | looks | ticks TURNS | holdup TURNS | play TURNS | rest SECONDS | handler TURNS"
            " | session SECONDS | changing TURNS");
    // "ticks 50" gives 50; std::stoi itself throws std::invalid_argument for text without a
    // leading number and std::out_of_range beyond an int.
    task.count = std::stoi(arguments[2]);
    if (kind == "ticks")
        task.kind = Kind::Ticks;
    else if (kind == "holdup")
        task.kind = Kind::HoldUp;
    else if (kind == "play")
        task.kind = Kind::Play;
    else if (kind == "rest")
        task.kind = Kind::Rest;
    else if (kind == "handler")
        task.kind = Kind::Handler;
    else if (kind == "session")
        task.kind = Kind::Session;
    else if (kind == "changing")
        task.kind = Kind::Changing;
    else
        throw std::invalid_argument("unknown task: " + std::string(kind));
    return task;
}

} // namespace bench
