#ifndef TAVROLO_TESTS_WIN32_CHECKS_H
#define TAVROLO_TESTS_WIN32_CHECKS_H

// Qt Test is not to be had for the Windows build, so its tests keep their
// own small record: each case runs, each failed check is printed with what
// was expected, and the program's status says whether any failed.

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tavrolo::test {

class Checks {
public:
    void verify(bool ok, const std::string &what)
    {
        if (!ok)
            fail(what);
    }

    template<typename Actual, typename Expected>
    void compare(const Actual &actual, const Expected &expected, const std::string &what)
    {
        if (actual == expected)
            return;
        std::ostringstream message;
        message << what << ": got " << actual << ", expected " << expected;
        fail(message.str());
    }

    // Runs the cases in order, or only the one named; the program's exit status.
    // A name that matches no case fails: a renamed case is not silently skipped.
    int run(const std::string &only, const std::vector<std::pair<std::string, std::function<void()>>> &cases)
    {
        bool ranAny = false;
        for (const auto &[name, body] : cases) {
            if (!only.empty() && name != only)
                continue;
            ranAny = true;
            m_current = name;
            const int before = m_failures;
            try {
                body();
            } catch (const std::exception &error) {
                fail(std::string("threw: ") + error.what());
            }
            std::cout << (m_failures == before ? "PASS   " : "FAIL!  ") << name << std::endl;
        }
        if (!ranAny) {
            m_current = "run";
            fail(only.empty() ? std::string("there are no cases") : "no case is named \"" + only + "\"");
        }
        std::cout << (m_failures == 0 ? "all passed" : std::to_string(m_failures) + " checks failed") << std::endl;
        return m_failures == 0 ? 0 : 1;
    }

private:
    void fail(const std::string &what)
    {
        ++m_failures;
        std::cout << "  " << m_current << ": " << what << std::endl;
    }

    std::string m_current;
    int m_failures = 0;
};

} // namespace tavrolo::test

#endif
