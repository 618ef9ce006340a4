// Long games through the real window: the tick handler is called directly,
// every outcome box is closed the moment it opens, and what the game holds
// must not grow with the turns.

#include "badrevealfiles.h"
#include "busymachine.h"
#include "form1.h"
#include "formtimer.h"
#include "longgame.h"
#include "messageboxcloser.h"
#include "randomsource.h"
#include "recordedwarnings.h"
#include "rulesofthegame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include <fcntl.h>

// Built with the address sanitizer: GCC says so by __SANITIZE_ADDRESS__,
// Clang (before its 17th version) only by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAVROLO_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVROLO_ADDRESS_SANITIZER
#endif
#endif

#if defined(TAVROLO_ADDRESS_SANITIZER)
// The sanitizer's allocator keeps its own count (glibc's mallinfo2() gives it
// none); GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes(); // NOLINT(bugprone-reserved-identifier)
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds on the heap now, whichever allocator is in use.
std::size_t heapInUse()
{
#if defined(TAVROLO_ADDRESS_SANITIZER)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// What one of a process's descriptors leads to, as /proc names it
// ("pipe:[4711]", "anon_inode:[pidfd]", a path), and whether it reads or
// writes: the two ends of one pipe share its name.
struct Lead {
    std::string target;
    int access = -1; // O_RDONLY, O_WRONLY or O_RDWR

    friend bool operator==(const Lead &, const Lead &) = default;
    friend bool operator<(const Lead &left, const Lead &right)
    {
        return std::tie(left.target, left.access) < std::tie(right.target, right.access);
    }
};

// A line of the descriptor's information in /proc, after its "Name:".
std::string fdInfo(const std::string &process, int descriptor, std::string_view name)
{
    std::ifstream info("/proc/" + process + "/fdinfo/" + std::to_string(descriptor));
    for (std::string line; std::getline(info, line);) {
        if (line.starts_with(name))
            return line.substr(name.size());
    }
    return {};
}

// Each of a process's descriptors, by its number.
std::map<int, Lead> descriptorsOf(const std::string &process)
{
    std::map<int, Lead> leads;
    std::error_code unlisted;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/" + process + "/fd", unlisted)) {
        const int number = std::stoi(entry.path().filename().string());
        std::error_code unread;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), unread);
        const std::string flags = fdInfo(process, number, "flags:");
        if (!unread && !flags.empty())
            leads.emplace(number, Lead {target.string(), static_cast<int>(std::stol(flags, nullptr, 8) & O_ACCMODE)});
    }
    return leads;
}

// The other end of a pipe's end.
Lead otherEnd(const Lead &end)
{
    return {end.target, end.access == O_RDONLY ? O_WRONLY : O_RDONLY};
}

// What the game holds of the machine's, read from /proc. A helper alive is
// the game's too, with the pipes and pidfd that lead to it: one readied for
// the next turn waits to be asked (the game holds its input open), and one
// that has answered may still be ending (a sanitized one checks for leaks
// first). The descriptors counted are the game's own, those that lead to no
// helper alive: a helper's that the game kept after its end are among them.
struct Holdings {
    std::size_t heap = 0;
    int descriptors = 0;
    int threads = 0;
    int helpers = 0; // processes alive that the game started
    int ending = 0; // of those, the ones no longer waiting to be asked

    static Holdings now()
    {
        Holdings held {heapInUse()};
        held.threads = int(QDir(QStringLiteral("/proc/self/task")).count()) - 2;
        const std::map<int, Lead> own = descriptorsOf("self");
        std::set<Lead> helpersEnds;
        std::set<std::string> helperPids;
        const QString self = QString::number(QCoreApplication::applicationPid());
        for (const QString &process : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
            QFile status(QStringLiteral("/proc/%1/status").arg(process));
            if (!status.open(QIODevice::ReadOnly) || !status.readAll().contains("\nPPid:\t" + self.toLatin1() + '\n'))
                continue;
            ++held.helpers;
            helperPids.insert(process.toStdString());
            const std::map<int, Lead> its = descriptorsOf(process.toStdString());
            for (const auto &[number, lead] : its) {
                if (lead.target.starts_with("pipe:"))
                    helpersEnds.insert(lead);
            }
            // Its input's other end is the game's until the game asks.
            const auto input = its.find(0);
            const bool waiting = input != its.end()
                && std::ranges::any_of(own, [&](const auto &mine) { return mine.second == otherEnd(input->second); });
            if (!waiting)
                ++held.ending;
        }
        for (const auto &[number, lead] : own) {
            const bool toAHelper = (lead.target.starts_with("pipe:") && helpersEnds.contains(otherEnd(lead)))
                || (lead.target == "anon_inode:[pidfd]" && helperPids.contains(fdInfo("self", number, "Pid:\t")));
            if (!toAHelper)
                ++held.descriptors;
        }
        return held;
    }

    [[nodiscard]] QString describe() const
    {
        return QStringLiteral("heap %1 bytes, %2 descriptors of its own, %3 threads, %4 helpers alive (%5 ending)")
            .arg(heap)
            .arg(descriptors)
            .arg(threads)
            .arg(helpers)
            .arg(ending);
    }
};

// What the game holds between two turns, once the helper of the reveal just
// past has ended. The timer is kept from ticking while it is waited for.
Holdings settledHoldings(FormTimer &timer1)
{
    timer1.setEnabled(false);
    // Whether they all ended in time, the helpers ending say.
    static_cast<void>(
        QTest::qWaitFor([] { return Holdings::now().ending == 0; }, tavrolo::test::endingAfterTheDeadlineMilliseconds));
    const Holdings held = Holdings::now();
    timer1.setEnabled(true);
    return held;
}

// Puts the reveal files of the plan for `turn` in the current folder.
bool putPictures(int turn, const std::array<QByteArray, 3> &samples)
{
    using tavrolo::test::BadFile;
    using tavrolo::test::longgame::Pictures;
    static const std::array<QString, 3> names {
        QStringLiteral("pugno.bmp"), QStringLiteral("forbici.bmp"), QStringLiteral("carta.bmp")};
    // The plan's bad files, by the names it gives them.
    static const std::map<std::string_view, BadFile> hostile {{"random.bmp", BadFile::RandomBytes},
        {"cut-after-header.bmp", BadFile::BitmapCutAfterItsHeader},
        {"60000-square.bmp", BadFile::BitmapClaiming60000Square},
        {"rle8-3000.bmp", BadFile::Rle8BitmapClaiming3000Square}};
    bool put = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        QFile::remove(names.at(i));
        QByteArray contents;
        switch (tavrolo::test::longgame::beforeTurn(turn)) {
        case Pictures::Samples: contents = samples.at(i); break;
        case Pictures::Changed:
            contents
                = QByteArray::fromStdString(tavrolo::test::longgame::changedPicture(samples.at(i).toStdString(), turn));
            break;
        case Pictures::Hostile:
            put = put
                && tavrolo::test::BadRevealFile(hostile.at(tavrolo::test::longgame::hostileFileBefore(turn)))
                       .putInPlaceOf(names.at(i));
            continue;
        case Pictures::Missing: continue;
        }
        QFile file(names.at(i));
        put = put && file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
    return put;
}

// The style's icons on a message box's buttons, as an X desktop's theme puts
// them there (Qt's offscreen platform does not): each box's OK button then
// carries one, as a player on X sees it.
class IconsOnDialogButtons : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        return hint == SH_DialogButtonBox_ButtonsHaveIcons ? 1
                                                           : QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

class TestLongPlay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tenThousandRevealsKeepMemoryFlat();
    void aLongGameOfChangingPicturesLosesNothing();
};

void TestLongPlay::tenThousandRevealsKeepMemoryFlat()
{
    // The computer's hands come from the sample pictures.
    QVERIFY(QDir::setCurrent(QStringLiteral(TAVROLO_SAMPLES_DIR)));
    Form1 form(Form1Setup {QStringLiteral(TAVROLO_PICTURE_HELPER)});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    tavrolo::test::MessageBoxCloser closer(tavrolo::test::MessageBoxCloser::Keep::LastBox);
    // Each tick as the timer gives it, called at once.
    auto *const timer1 = form.findChild<FormTimer *>(QStringLiteral("Timer1"));
    const auto *image = form.findChild<QLabel *>(QStringLiteral("Image1"));
    const auto *bar = form.findChild<QProgressBar *>(QStringLiteral("pb1"));

    // Plays turns until `reveals` more boxes have been closed; each turn must
    // take its 49 ticks (50 for the first) and leave the box empty.
    const auto play = [&](int reveals) {
        const int goal = closer.closed + reveals;
        int ticksThisTurn = 0;
        while (closer.closed < goal) {
            const int before = closer.closed;
            emit timer1->tick();
            ++ticksThisTurn;
            if (closer.closed == before)
                continue;
            QVERIFY2(ticksThisTurn == 49 || (ticksThisTurn == 50 && closer.closed == 1),
                qPrintable(QStringLiteral("a turn of %1 ticks").arg(ticksThisTurn)));
            QVERIFY(image->pixmap().isNull());
            QCOMPARE(bar->value(), 50);
            ticksThisTurn = 0;
        }
    };

    // Caches of the toolkit and the C library settle during the first turns.
    constexpr int warmUpReveals = 500;
    constexpr int measuredReveals = 10'000;
    play(warmUpReveals);
    if (QTest::currentTestFailed())
        return;
    const std::size_t heapAfterWarmUp = heapInUse();

    play(measuredReveals);
    if (QTest::currentTestFailed())
        return;
    const std::size_t heapAtEnd = heapInUse();

    QCOMPARE(closer.closed, warmUpReveals + measuredReveals);
    QVERIFY(tavrolo::test::isOutcomeMessage(closer.last.text.toStdString()));

    // Even 8 bytes kept per turn would add up to 80 000 here.
    constexpr std::ptrdiff_t allowedGrowth = std::ptrdiff_t {32} * 1024;
    const auto growth = static_cast<std::ptrdiff_t>(heapAtEnd) - static_cast<std::ptrdiff_t>(heapAfterWarmUp);
    // Printed past Qt's message count, which the offscreen platform's warnings use up.
    std::cout << "heap in use: " << heapAfterWarmUp << " bytes after " << warmUpReveals << " reveals, " << heapAtEnd
              << " after " << measuredReveals << " more\n";
    QVERIFY2(growth <= allowedGrowth, qPrintable(QStringLiteral("the heap grew by %1 bytes").arg(growth)));
}

// Pictures that change every few turns: the samples, changed ones, hostile
// files and none. A reveal reads a new file through a helper, or warns;
// what the game holds at the last turn is what it held at the hundredth, but
// for the kept pictures, and no helper outlives its reveal.
void TestLongPlay::initTestCase()
{
    QApplication::setStyle(new IconsOnDialogButtons); // the application owns it
}

void TestLongPlay::aLongGameOfChangingPicturesLosesNothing()
{
    namespace longgame = tavrolo::test::longgame;
    const std::array<const char *, 3> names {"pugno.bmp", "forbici.bmp", "carta.bmp"};
    std::array<QByteArray, 3> samples;
    for (std::size_t i = 0; i < names.size(); ++i) {
        QFile file(QStringLiteral(TAVROLO_SAMPLES_DIR "/") + QLatin1String(names.at(i)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        samples.at(i) = file.readAll();
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
    QVERIFY(putPictures(0, samples));

    tavrolo::ClockSeededRandom random;
    tavrolo::test::RecordedWarnings warnings;
    Form1 form(Form1Setup {
        QStringLiteral(TAVROLO_PICTURE_HELPER), &random, &warnings, tavrolo::test::patientDeadlineMilliseconds});
    random.seed(48); // the same hands on every run
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    tavrolo::test::MessageBoxCloser closer(tavrolo::test::MessageBoxCloser::Keep::LastBox);
    // Each box drawn while it is open, as a screen shows it: what its drawing keeps must not grow either.
    closer.whileOpen = [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->grab();
    };
    auto *const timer1 = form.findChild<FormTimer *>(QStringLiteral("Timer1"));
    const auto *image = form.findChild<QLabel *>(QStringLiteral("Image1"));

    const int turns
        = longgame::turns(longgame::sanitized ? longgame::shortFormTurnsSanitized : longgame::shortFormTurns);
    Holdings atFirstMeasure;
    bool picturesPut = true;
    for (int ticks = 0; closer.closed < turns && ticks < 50 * (turns + 1); ++ticks) {
        const int before = closer.closed;
        emit timer1->tick();
        if (closer.closed == before)
            continue;
        // Between two turns: no picture shown, and the next turn's files in place.
        QVERIFY(image->pixmap().isNull());
        if (closer.closed == longgame::measuredFirstAtTurn)
            atFirstMeasure = settledHoldings(*timer1);
        if (longgame::putBefore(closer.closed))
            picturesPut = putPictures(closer.closed, samples) && picturesPut;
    }
    const Holdings atEnd = settledHoldings(*timer1);
    QCOMPARE(closer.closed, turns);
    QVERIFY(picturesPut);

    std::cout << "long game: at turn " << longgame::measuredFirstAtTurn << ", "
              << atFirstMeasure.describe().toStdString() << "; at turn " << turns << ", "
              << atEnd.describe().toStdString() << '\n';
    const auto heapGrowth = static_cast<std::int64_t>(atEnd.heap) - static_cast<std::int64_t>(atFirstMeasure.heap);
    const std::int64_t bound = longgame::keptPicturesBound(image->width(), image->height());
    QVERIFY2(heapGrowth <= bound,
        qPrintable(
            QStringLiteral("the heap grew by %1 bytes, over the %2 of three pictures").arg(heapGrowth).arg(bound)));
    // Qt's pool lets its idle threads go, and their descriptors with them.
    QVERIFY2(atEnd.descriptors <= atFirstMeasure.descriptors, qPrintable(atEnd.describe()));
    QVERIFY2(atEnd.threads <= atFirstMeasure.threads, qPrintable(atEnd.describe()));
    // At most the helper readied for the next turn: one readied for a reveal
    // whose picture was kept waits for the next, as a slower machine gives.
    QCOMPARE(atEnd.ending, 0);
    QVERIFY2(atEnd.helpers <= 1, qPrintable(atEnd.describe()));

    // Each warning once for its file and reason, naming the file and its folder.
    std::istringstream lines(warnings.str());
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        QVERIFY2(seen.insert(line).second, line.c_str());
        QVERIFY2(line.find(QDir::currentPath().toStdString()) != std::string::npos, line.c_str());
    }
    QVERIFY2(seen.size() >= longgame::fewestWarnings && seen.size() <= longgame::mostWarnings,
        qPrintable(QString::fromStdString(warnings.str())));
}

QTEST_MAIN(TestLongPlay)
#include "tst_longplay.moc"
