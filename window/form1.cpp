#include "form1.h"

#include "assistivetexts.h"
#include "choiceicon.h"
#include "choicerow.h"
#include "formaccessibility.h"
#include "formlayout.h"
#include "formprogressbar.h"
#include "formtimer.h"
#include "handdrawing.h"
#include "pixmappicture.h"
#include "productname.h"
#include "revealpolicy.h"
#include "titleroom.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>

using tavrolo::ChoiceButton;
using tavrolo::Hand;

namespace {

namespace layout = tavrolo::formlayout;
// The choice buttons' places, names and the array that holds them all go by
// button, never by the hand's number.
using layout::buttonIndex;

// Qt's pixels are the layout's: Qt scales them to the screen itself.
constexpr QRect toQRect(const layout::Place &place)
{
    return {place.left, place.top, place.width, place.height};
}
const QRect choiceRowGeometry
    = toQRect(layout::option(ChoiceButton::Option1)).united(toQRect(layout::option(ChoiceButton::Option3)));

QString qtText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// What a screen reader says for each hand.
QString spokenName(Hand hand)
{
    return qtText(tavrolo::handName(hand));
}

// Room for the box's title, which a message box does not make by itself.
void makeRoomForTheTitle(QMessageBox &box)
{
    // A message box sizes itself from its grid layout, so the room goes there.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->setColumnMinimumWidth(grid->columnCount() - 1, titleRoom(box));
}

} // namespace

Form1::Form1(const Form1Setup &setup)
    : m_revealPictures(setup.pictureHelper.isEmpty() ? RevealPictureLoader::installedHelper() : setup.pictureHelper,
        setup.revealDeadlineMilliseconds),
      m_standardError(std::cerr),
      m_warnings(setup.warnings != nullptr ? *setup.warnings : m_standardError),
      m_turnCycle(*this, setup.random != nullptr ? *setup.random : m_clockSeededRandom, m_warnings)
{
    installFormAccessibility();
    createControls();
    connect(m_timer1, &FormTimer::tick, this, [this] { m_turnCycle.tick(); });
    setTheChoiceOrder();

    setWindowTitle(qtText(layout::formTitle));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/tavrolo.ico")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(layout::client.width, layout::client.height);

    m_turnCycle.Form_Load();
}

// The controls, in the order the layout creates them, at their places.
void Form1::createControls()
{
    m_timer1 = new FormTimer(this);
    m_timer1->setObjectName(qtText(layout::timer1Name));

    m_pb1 = new FormProgressBar(this);
    m_pb1->setObjectName(qtText(layout::pb1Name));
    m_pb1->setGeometry(toQRect(layout::pb1));
    m_pb1->setAccessibleName(QString::fromUtf8(tavrolo::assistivetexts::barName));

    // The buttons stand on a row of their own, which only groups them for assistive tools.
    m_choiceRow = new ChoiceRow(this);
    m_choiceRow->setGeometry(choiceRowGeometry);
    m_choices = new QButtonGroup(this);
    m_choices->setExclusive(true);
    for (const ChoiceButton button : layout::choiceButtonsAsMade)
        createChoiceButton(button);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(qtText(layout::image1Name));
    m_image1->setGeometry(toQRect(layout::image1));
    m_image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_image1->setLineWidth(layout::image1Border);
    m_image1->setScaledContents(true);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(qtText(layout::label1Name));
    m_label1->setGeometry(toQRect(layout::label1));
    m_label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_label1->setVisible(false);
    m_label1->setEnabled(false);
}

// The buttons in the tab order; the bar and the hidden label follow them, but
// neither takes the focus. The first takes it, pressed.
void Form1::setTheChoiceOrder()
{
    for (std::size_t next = 1; next < layout::choiceButtonsInTabOrder.size(); ++next)
        setTabOrder(m_options.at(buttonIndex(layout::choiceButtonsInTabOrder.at(next - 1))),
            m_options.at(buttonIndex(layout::choiceButtonsInTabOrder.at(next))));
    QPushButton *first = m_options.at(buttonIndex(layout::firstInTabOrder));
    first->setChecked(true);
    first->setFocus();
}

void Form1::createChoiceButton(ChoiceButton which)
{
    const Hand hand = tavrolo::handOf(which);
    auto *button = new QPushButton(m_choiceRow);
    button->setObjectName(qtText(layout::optionName(which)));
    button->setGeometry(toQRect(layout::option(which)).translated(-choiceRowGeometry.topLeft()));
    button->setCheckable(true);
    button->setIcon(choiceIcon(hand, palette().color(QPalette::Highlight)));
    button->setIconSize(buttonPictureSize);
    button->setAccessibleName(spokenName(hand));
    m_choices->addButton(button);
    m_options.at(buttonIndex(which)) = button;
}

void Form1::setBarMax(float max)
{
    m_pb1->setMaximumF(max);
}

void Form1::setBarValue(float value)
{
    m_pb1->setValueF(value);
}

float Form1::barValue() const
{
    return m_pb1->valueF();
}

void Form1::setTimerInterval(int milliseconds)
{
    m_timer1->setInterval(milliseconds);
}

void Form1::setTimerEnabled(bool enabled)
{
    m_timer1->setEnabled(enabled);
}

void Form1::setLabelCaption(const std::string &caption)
{
    m_label1->setText(QString::fromStdString(caption));
}

std::string Form1::labelCaption() const
{
    return m_label1->text().toStdString();
}

bool Form1::optionValue(ChoiceButton button) const
{
    return m_options.at(buttonIndex(button))->isChecked();
}

tavrolo::PixelSize Form1::imagePixels() const
{
    return layout::image1Pixels(m_image1->devicePixelRatio());
}

void Form1::prepareRevealReader(const std::vector<std::string> &fileNames, tavrolo::PixelSize size)
{
    m_revealPictures.startHelperAheadFor(fileNames, size);
}

tavrolo::PictureLoad Form1::loadRevealPicture(const std::string &fileName, Hand hand, tavrolo::PixelSize size)
{
    RevealPictureLoader::Loaded loaded = m_revealPictures.load(fileName, size);
    if (loaded.picture.isNull())
        return {nullptr, loaded.failure};
    return {std::make_unique<PixmapPicture>(QPixmap::fromImage(loaded.picture), hand), {}};
}

std::unique_ptr<tavrolo::Picture> Form1::builtInPicture(Hand hand)
{
    // Drawn for the box's device pixels, so that it is sharp at every scale.
    return std::make_unique<PixmapPicture>(
        handPicture(hand, m_image1->contentsRect().size(), m_image1->devicePixelRatioF()), hand);
}

void Form1::setImagePicture(std::unique_ptr<tavrolo::Picture> picture)
{
    const auto *shown = dynamic_cast<const PixmapPicture *>(picture.get());
    m_image1->setPixmap(shown ? shown->pixmap() : QPixmap());
    // Named for the hand it shows, while it shows one.
    m_shownHand = shown ? std::optional(shown->hand()) : std::nullopt;
    m_image1->setAccessibleName(m_shownHand ? spokenName(*m_shownHand) : QString());
}

std::string Form1::currentFolder() const
{
    // The name's own bytes: a name that is not UTF-8 is shown escaped, not changed.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string("(the current folder cannot be read: ") + error.message() + ")" : folder.native();
}

// A style that puts icons on a box's buttons (as an X desktop's theme does)
// loads the OK button's anew for each box: a new picture every turn, whose
// drawn copy Qt's pixmap cache would keep, a kilobyte or two a turn, until
// the cache is full at 10 MB. Every box shows the first box's icon instead,
// drawn once.
void Form1::keepOneOkIcon(QMessageBox &box)
{
    QAbstractButton *ok = box.button(QMessageBox::Ok);
    if (ok == nullptr || ok->icon().isNull())
        return;
    if (m_okIcon.isNull())
        m_okIcon = ok->icon();
    ok->setIcon(m_okIcon);
}

void Form1::showMessage(const std::string &text)
{
    // A child of the window: window systems keep it over Form1, and a Wayland
    // compositor places it there itself.
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(tavrolo::productName), QString::fromStdString(text),
        QMessageBox::Ok, this);
    box.setWindowModality(Qt::ApplicationModal);
    // Read before the box's own text, the outcome.
    if (m_shownHand)
        box.setAccessibleDescription(
            QString::fromStdString(tavrolo::assistivetexts::handBeforeTheOutcome(*m_shownHand)));
    keepOneOkIcon(box);
    makeRoomForTheTitle(box);
    box.adjustSize();
    // Below the image box, so the computer's hand stays in sight while the box
    // is open. Only X lets a program place its windows; Wayland ignores it.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        const int top = layout::pb1.bottom() + layout::boxBelowBar;
        box.move(mapToGlobal(QPoint((width() - box.width()) / 2, top)));
    }
    box.exec();
}
