#ifndef TAVROLO_WINDOW_FORM1_H
#define TAVROLO_WINDOW_FORM1_H

#include "formcontrols.h"
#include "randomsource.h"
#include "revealpictureloader.h"
#include "streamwarnings.h"
#include "turncycle.h"

#include <QIcon>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class FormProgressBar;
class FormTimer;
class QButtonGroup;
class QLabel;
class QMessageBox;
class QPushButton;

// What Form1 works with beside its controls; an empty field takes the game's own.
struct Form1Setup {
    QString pictureHelper; // the program that decodes reveal pictures; empty: the one installed with the game
    tavrolo::RandomSource *random = nullptr; // the computer's draws; none: seeded from the clock
    tavrolo::Warnings *warnings = nullptr; // where the game says what went wrong; none: standard error
    // How long a reveal picture's helper has: the game's own, or longer for a test that is not about it.
    int revealDeadlineMilliseconds = tavrolo::reveal::deadlineMilliseconds;
};

// The game's one window: the bar, the three choice buttons, the box that
// shows the computer's hand and the hidden label that holds its pick. It has
// no logic of its own: its timer drives the turn cycle, which works the
// controls through the FormControls interface.
class Form1 : public QWidget, public tavrolo::FormControls {
    Q_OBJECT

public:
    explicit Form1(const Form1Setup &setup = {});

    // The controls, as the turn cycle reads and writes them.
    void setBarMax(float max) override;
    void setBarValue(float value) override;
    [[nodiscard]] float barValue() const override;
    void setTimerInterval(int milliseconds) override;
    void setTimerEnabled(bool enabled) override;
    void setLabelCaption(const std::string &caption) override;
    [[nodiscard]] std::string labelCaption() const override;
    [[nodiscard]] bool optionValue(tavrolo::ChoiceButton button) const override;
    [[nodiscard]] tavrolo::PixelSize imagePixels() const override;
    void prepareRevealReader(const std::vector<std::string> &fileNames, tavrolo::PixelSize size) override;
    [[nodiscard]] tavrolo::PictureLoad loadRevealPicture(
        const std::string &fileName, tavrolo::Hand hand, tavrolo::PixelSize size) override;
    [[nodiscard]] std::unique_ptr<tavrolo::Picture> builtInPicture(tavrolo::Hand hand) override;
    void setImagePicture(std::unique_ptr<tavrolo::Picture> picture) override;
    void showMessage(const std::string &text) override;
    [[nodiscard]] std::string currentFolder() const override;

private:
    void createControls();
    void keepOneOkIcon(QMessageBox &box);
    void createChoiceButton(tavrolo::ChoiceButton which);
    void setTheChoiceOrder();

    FormTimer *m_timer1 = nullptr;
    FormProgressBar *m_pb1 = nullptr;
    std::array<QPushButton *, 3> m_options {}; // indexed by ChoiceButton: Option1, Option2, Option3
    QWidget *m_choiceRow = nullptr;
    QButtonGroup *m_choices = nullptr;
    QLabel *m_image1 = nullptr;
    QLabel *m_label1 = nullptr;
    std::optional<tavrolo::Hand> m_shownHand; // the hand in Image1, if it shows one
    QIcon m_okIcon; // the outcome box's OK icon, where the style gives one: the first box's, for every box

    RevealPictureLoader m_revealPictures;
    tavrolo::ClockSeededRandom m_clockSeededRandom;
    tavrolo::StreamWarnings m_standardError;
    tavrolo::Warnings &m_warnings;
    tavrolo::TurnCycle m_turnCycle;
};

#endif
