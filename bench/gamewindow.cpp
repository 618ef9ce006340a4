// The game's real window with its real timer, watched by the benchmark probe.
// Started as the game is, from the folder that holds the reveal pictures;
// each outcome box is closed the moment it opens.

#include "form1.h"
#include "formprogressbar.h"
#include "formtimer.h"
#include "messageboxcloser.h"
#include "probe.h"
#include "repaintpath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::Task;
using tavrolo::Hand;

// The computer shows the fist, the scissors and the paper in its first three
// turns, so each reveal picture is read in one of them; the clock's draws follow.
class FirstEachHand final : public tavrolo::RandomSource {
public:
    void seedFromClock() override { m_clock.seedFromClock(); }
    [[nodiscard]] double next() override
    {
        constexpr std::array firstDraws {0.1, 0.5, 0.9};
        return m_drawn < firstDraws.size() ? firstDraws.at(m_drawn++) : m_clock.next();
    }

private:
    tavrolo::ClockSeededRandom m_clock;
    std::size_t m_drawn = 0;
};

// For the changing task: a copy of the reveal pictures that it may write
// anew, as the game's folder.
std::unique_ptr<QTemporaryDir> playInACopyOfThePictures()
{
    auto folder = std::make_unique<QTemporaryDir>();
    for (const Hand hand : tavrolo::allHands) {
        const QString name = QString::fromLatin1(tavrolo::revealFileName(hand));
        if (!QFile::copy(name, folder->filePath(name)))
            throw std::runtime_error("cannot copy the reveal pictures");
    }
    QDir::setCurrent(folder->path());
    return folder;
}

// Writes each reveal picture again with the same bytes: a changed file to the game.
void writeThePicturesAnew()
{
    for (const Hand hand : tavrolo::allHands) {
        QFile file(QString::fromLatin1(tavrolo::revealFileName(hand)));
        if (!file.open(QIODevice::ReadWrite))
            throw std::runtime_error("cannot write the reveal pictures");
        const QByteArray bytes = file.readAll();
        file.seek(0);
        file.write(bytes);
    }
}

// Form1 as it is, with the bar's value and the outcome box watched: the value
// set on each tick gives the tick's place in its turn.
class ProbedForm : public Form1 {
public:
    ProbedForm(const Task &task, tavrolo::RandomSource &draws)
        : Form1(Form1Setup {QStringLiteral(TAVROLO_PICTURE_HELPER), &draws}), m_task(task), m_probe(task, this)
    {
        // The constructor above has just run the load handler: the first turn starts now.
        m_turnStart = Clock::now();
        if (task.kind == Task::Kind::Rest)
            releaseAllChoices(); // so the first reveal stops the game
    }

    void setBarValue(float value) override
    {
        m_lastTick = Clock::now();
        // The first turn's ticks set 1 to 50; later turns start from 1, so their first tick sets 2.
        const int k = static_cast<int>(value) - (m_turn == 0 ? 0 : 1);
        m_probe.tickArrived(m_turn, k, m_turnStart);
        if (m_task.kind == Task::Kind::HoldUp && k == bench::heldTick)
            bench::holdUp();
        const bool full = value == tavrolo::TurnCycle::barFull;
        if (m_task.kind == Task::Kind::Play && m_turn > 0 && k == 1)
            m_probe.startMeasuring();
        if (m_task.kind == Task::Kind::Play && full && m_turn > 0)
            m_probe.stopMeasuring();
        if (m_task.kind == Task::Kind::Rest && full)
            m_probe.measureRestAndQuit();
        Form1::setBarValue(value);
    }

    void showMessage(const std::string &text) override
    {
        m_probe.recordTurn(m_turn, m_turnStart, m_lastTick);
        // Runs once the box's own event loop has shown it.
        QTimer::singleShot(0, this, [this, revealTick = m_lastTick] { m_probe.recordReveal(m_turn, revealTick); });
        Form1::showMessage(text);
        if (m_task.kind == Task::Kind::Changing)
            writeThePicturesAnew();
        // The box is closed: the timer is enabled again from here.
        m_turnStart = Clock::now();
        ++m_turn;
        const int lastTurn = m_task.kind == Task::Kind::Play ? m_task.count + 1 : m_task.count;
        const bool played = m_task.kind == Task::Kind::Ticks || m_task.kind == Task::Kind::HoldUp
            || m_task.kind == Task::Kind::Play || m_task.kind == Task::Kind::Changing;
        if (played && m_turn == lastTurn)
            m_probe.reportAndQuit();
    }

private:
    void releaseAllChoices()
    {
        auto *choices = findChild<QButtonGroup *>();
        choices->setExclusive(false);
        for (QAbstractButton *button : choices->buttons())
            button->setChecked(false);
        choices->setExclusive(true);
    }

    Task m_task;
    bench::Probe m_probe;
    tavrolo::test::MessageBoxCloser m_closer {tavrolo::test::MessageBoxCloser::Keep::LastBox};
    int m_turn = 0;
    Clock::time_point m_turnStart;
    Clock::time_point m_lastTick;
};

// Screenshots of the bar's place at each value, as the game shows it and as
// Qt's own progress bar shows it there, taken from the screen.
void compareLooks(ProbedForm &form)
{
    form.setTimerEnabled(false);
    auto *bar = form.findChild<FormProgressBar *>(QStringLiteral("pb1"));
    QProgressBar plain(&form);
    plain.setGeometry(bar->geometry());
    plain.setTextVisible(false);
    plain.setRange(0, static_cast<int>(tavrolo::TurnCycle::barFull));
    form.show();
    const auto screenshot = [&form, bar](QWidget *shown, QWidget *hidden) {
        hidden->hide();
        shown->show();
        // Painted and sent now; the server answers the screenshot after drawing it.
        shown->repaint();
        const QPixmap window = QGuiApplication::primaryScreen()->grabWindow(form.winId());
        return window.copy(bar->geometry()).toImage();
    };
    QTimer::singleShot(500, &form, [&] {
        int identical = 0;
        const int looks = plain.maximum() + 1;
        for (int value = 0; value < looks; ++value) {
            bar->setValueF(static_cast<float>(value));
            plain.setValue(value);
            const QImage ours = screenshot(bar, &plain);
            const QImage qts = screenshot(&plain, bar);
            identical += !ours.isNull() && ours == qts ? 1 : 0;
        }
        std::cout << "looks " << identical << ' ' << looks << std::endl;
        QCoreApplication::quit();
    });
    QApplication::exec();
}

// Calls the tick handler of a hidden window directly, timing every call but the reveals.
void timeTheHandler(ProbedForm &form, int turns)
{
    auto *const timer1 = form.findChild<FormTimer *>(QStringLiteral("Timer1"));
    const auto *const bar = form.findChild<QProgressBar *>(QStringLiteral("pb1"));
    std::int64_t totalNs = 0;
    int calls = 0;
    // The tick that takes the bar to full is the reveal.
    const auto revealComesNext = [bar] { return bar->value() + 1 == static_cast<int>(tavrolo::TurnCycle::barFull); };
    for (int turn = 0; turn < turns; ++turn) {
        while (!revealComesNext()) {
            const Clock::time_point start = Clock::now();
            emit timer1->tick();
            totalNs += bench::nanoseconds(Clock::now()) - bench::nanoseconds(start);
            ++calls;
        }
        emit timer1->tick();
    }
    std::cout << "handler_ns " << totalNs << ' ' << calls << std::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the game starts.
    sendRepaintsOverTheConnection();
    bench::TimingApplication app(argc, argv);
    try {
        const Task task = Task::fromArguments(argc, argv);
        const std::unique_ptr<QTemporaryDir> folder
            = task.kind == Task::Kind::Changing ? playInACopyOfThePictures() : nullptr;
        FirstEachHand draws;
        ProbedForm form(task, draws);
        if (task.kind == Task::Kind::Handler) {
            timeTheHandler(form, task.count);
            return 0;
        }
        if (task.kind == Task::Kind::Looks) {
            compareLooks(form);
            return 0;
        }
        form.show();
        return QApplication::exec();
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
}
