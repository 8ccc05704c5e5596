// The new-scan sheet as the main window presents it: the start button's
// state, one start per press, Return in the address field, the page-limit
// field's clamp, the help texts, failures shown inline and kept input,
// Cancel, and a start that answers after its sheet has gone.

#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <Vantorel/Shell/NewScanPresenter.h>
#include <Vantorel/Shell/NewScanSheet.h>
#include <Vantorel/Shell/ScanAddressForm.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::pressKey;
using testing::processEventsUntil;
using testing::ShellFixture;
using testing::typeText;

// A start the test answers when it wants.
struct HeldStarts {
    struct Request {
        std::string address;
        AppModel::ScanOptions options;
        NewScanPresenter::Completion answer;
    };
    NewScanPresenter::Start start() {
        return [this](const std::string& address, AppModel::ScanOptions options,
                      NewScanPresenter::Completion answer) {
            requests.push_back({address, options, std::move(answer)});
        };
    }
    std::vector<Request> requests;
};

struct SheetFixture {
    explicit SheetFixture(ShellFixture& shell, NewScanPresenter::Start start = {})
        : shell(shell)
        , presenter(shell.services(), &window, std::move(start)) {
        window.resize(900, 600);
        window.show();
    }
    NewScanSheet* open() {
        shell.model().setShowingNewScan(true);
        shell.run();
        return presenter.sheet();
    }

    ShellFixture& shell;
    QWidget window;
    NewScanPresenter presenter;
};

TEST(NewScanSheet, StartNeedsAnAddressButReturnAsksTheModelAnyway) {
    ShellFixture shell;
    SheetFixture fixture(shell);
    NewScanSheet* sheet = fixture.open();
    ASSERT_NE(sheet, nullptr);
    QLineEdit* field = sheet->form()->addressField();
    EXPECT_FALSE(sheet->startButton()->isEnabled());
    EXPECT_TRUE(sheet->errorRow()->isHidden());

    typeText(field, QStringLiteral("  \t "));
    shell.run();
    EXPECT_FALSE(sheet->startButton()->isEnabled());

    // Return in the field starts with what it holds; the model's message shows under the form.
    pressKey(field, Qt::Key_Return);
    shell.run();
    ASSERT_EQ(fixture.presenter.sheet(), sheet);
    EXPECT_FALSE(sheet->errorRow()->isHidden());
    EXPECT_EQ(sheet->errorLabel()->text().toStdString(),
              "Enter a website address, such as example.com or localhost:3000.");
    EXPECT_EQ(sheet->errorLabel()->textFormat(), Qt::PlainText);
    // No alert while the sheet shows the message.
    EXPECT_TRUE(shell.model().isShowingNewScan());

    field->clear();
    typeText(field, QStringLiteral("example.com"));
    shell.run();
    EXPECT_TRUE(sheet->startButton()->isEnabled());
}

TEST(NewScanSheet, OnePressSendsOneRequestUntilTheModelAnswers) {
    ShellFixture shell;
    HeldStarts starts;
    SheetFixture fixture(shell, starts.start());
    NewScanSheet* sheet = fixture.open();
    typeText(sheet->form()->addressField(), QStringLiteral("example.com"));
    shell.run();

    sheet->startButton()->click();
    sheet->startButton()->click();
    pressKey(sheet->form()->addressField(), Qt::Key_Return);
    shell.run();
    ASSERT_EQ(starts.requests.size(), 1u);
    EXPECT_EQ(starts.requests[0].address, "example.com");
    EXPECT_FALSE(sheet->startButton()->isEnabled());

    // A failure: the sheet stays with its address, the button comes back.
    shell.model().setLastError("That address has no domain name.");
    starts.requests[0].answer(std::nullopt);
    shell.run();
    EXPECT_EQ(fixture.presenter.sheet(), sheet);
    EXPECT_TRUE(sheet->startButton()->isEnabled());
    EXPECT_EQ(sheet->form()->addressField()->text(), QStringLiteral("example.com"));
    EXPECT_EQ(sheet->errorLabel()->text(), QStringLiteral("That address has no domain name."));

    // One Return on the button's side of the sheet is one more request.
    sheet->startButton()->setFocus();
    pressKey(sheet, Qt::Key_Return);
    shell.run();
    ASSERT_EQ(starts.requests.size(), 2u);

    // Success from another section: Overview, and the sheet closes.
    shell.model().setSection(AppModel::Section::pages);
    starts.requests[1].answer(std::string("scan-1"));
    shell.run();
    EXPECT_EQ(shell.model().section(), AppModel::Section::overview);
    EXPECT_FALSE(shell.model().isShowingNewScan());
    EXPECT_TRUE(processEventsUntil([&] { return fixture.presenter.sheet() == nullptr; }));
}

TEST(NewScanSheet, TheAdvancedOptionsClampAndExplainWhatIsChosen) {
    ShellFixture shell;
    HeldStarts starts;
    SheetFixture fixture(shell, starts.start());
    NewScanSheet* sheet = fixture.open();
    ScanAddressForm& form = *sheet->form();
    const AppModel::ScanOptions defaults = shell.model().defaultScanOptions();
    EXPECT_TRUE(form.advancedOptions()->isHidden());
    form.advancedToggle()->click();
    EXPECT_FALSE(form.advancedOptions()->isHidden());
    EXPECT_EQ(form.maxPagesField()->text().toStdString(),
              shell.services().locale->groupedInteger(defaults.maxPages));
    EXPECT_EQ(sheet->state().options, std::nullopt);

    struct Case {
        const char* typed;
        const char* shown;
        std::int64_t stored;
    };
    for (const Case& row : std::vector<Case>{{"0", "1", 1},
                                             {"-5", "1", 1},
                                             {"25000", "10,000", 10000},
                                             {"750", "750", 750},
                                             {"many", "750", 750}}) {
        SCOPED_TRACE(row.typed);
        QLineEdit* field = form.maxPagesField();
        field->selectAll();
        typeText(field, QString::fromUtf8(row.typed));
        emit field->editingFinished();
        EXPECT_EQ(field->text().toStdString(), row.shown);
        EXPECT_EQ(sheet->options().maxPages, row.stored);
    }

    form.scopePicker()->setCurrentIndex(1);
    emit form.scopePicker()->activated(1);
    EXPECT_EQ(form.scopeHelp()->text(),
              QStringLiteral("Also pages on subdomains such as blog.example.com."));
    const bool rendering = form.renderSwitch()->isChecked();
    form.renderSwitch()->click();
    EXPECT_EQ(sheet->options().renderJavaScript, !rendering);
    EXPECT_EQ(form.renderHelp()->text().startsWith(QStringLiteral("Each page is rendered")),
              !rendering);

    // The start uses the sheet's options.
    typeText(form.addressField(), QStringLiteral("example.com"));
    pressKey(form.addressField(), Qt::Key_Return);
    ASSERT_EQ(starts.requests.size(), 1u);
    EXPECT_EQ(starts.requests[0].options,
              (AppModel::ScanOptions{750, !rendering, CrawlScope::subdomains}));
}

TEST(NewScanSheet, ChangingAnOptionMovesNoControlOfTheSheet) {
    testing::inEachLook([&](const testing::Look& look) {
        ShellFixture shell;
        SheetFixture fixture(shell);
        NewScanSheet* sheet = fixture.open();
        ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
        ScanAddressForm& form = *sheet->form();
        form.advancedToggle()->click();
        // The sheet takes its new height on the next turn.
        processEventsUntil([] { return false; }, 100);
        // What the pointer may be aimed at, the switch just pressed first.
        const std::vector<QWidget*> controls{form.renderSwitch(),  form.scopePicker(),
                                             form.maxPagesField(), form.advancedToggle(),
                                             sheet->startButton(), sheet->cancelButton()};
        const auto places = [&] {
            std::vector<QRect> result;
            for (const QWidget* control : controls)
                result.emplace_back(control->mapTo(sheet, QPoint(0, 0)), control->size());
            return result;
        };
        const std::vector<QRect> before = places();
        const QSize size = sheet->size();
        const auto settled = [&](const QString& shot) {
            processEventsUntil([] { return false; }, 100);
            EXPECT_EQ(sheet->size(), size);
            EXPECT_EQ(places(), before);
            // And no help text is cut for it.
            for (const QLabel* help : {form.scopeHelp(), form.renderHelp()})
                EXPECT_GE(help->height(), help->heightForWidth(help->width()));
            if (!shot.isEmpty())
                testing::saveScreenshot(*sheet, shot);
        };
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press);
            form.renderSwitch()->click();
            settled(QStringLiteral("new-scan-render-%1-%2")
                        .arg(QString::fromUtf8(look.name), form.renderSwitch()->isChecked()
                                                               ? QStringLiteral("on")
                                                               : QStringLiteral("off")));
        }
        for (int scope = 0; scope < form.scopePicker()->count(); ++scope) {
            SCOPED_TRACE(scope);
            form.scopePicker()->setCurrentIndex(scope);
            emit form.scopePicker()->activated(scope);
            settled({});
        }
    });
}

TEST(NewScanSheet, CancelClearsTheMessageAndASheetOpenedAgainStartsAfresh) {
    ShellFixture shell;
    HeldStarts starts;
    SheetFixture fixture(shell, starts.start());
    NewScanSheet* first = fixture.open();
    typeText(first->form()->addressField(), QStringLiteral("example.com"));
    pressKey(first->form()->addressField(), Qt::Key_Return);
    ASSERT_EQ(starts.requests.size(), 1u);

    // Cancel while the start is in flight.
    shell.model().setLastError("Something went wrong. Try again.");
    first->cancelButton()->click();
    EXPECT_FALSE(shell.model().isShowingNewScan());
    EXPECT_EQ(shell.model().lastError(), std::nullopt);
    EXPECT_EQ(fixture.presenter.sheet(), nullptr);

    // Asked for again before the closed sheet is deleted (no event has run): a new one opens.
    NewScanSheet* second = fixture.open();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->form()->addressField()->text().isEmpty());
    EXPECT_TRUE(second->errorRow()->isHidden());
    EXPECT_EQ(second->state().options, std::nullopt);

    // The first start succeeds now: the section moves, the new sheet stays as it is.
    shell.model().setSection(AppModel::Section::history);
    starts.requests[0].answer(std::string("scan-1"));
    shell.run();
    EXPECT_EQ(shell.model().section(), AppModel::Section::overview);
    EXPECT_EQ(fixture.presenter.sheet(), second);
    EXPECT_TRUE(shell.model().isShowingNewScan());
    EXPECT_FALSE(second->state().isStarting);
}

// The lines a wrapping label breaks `text` into at `width`, as Qt lays it out.
QStringList wrappedLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The help under the address wraps at the sheet's width without cutting
// its example server between host and port.
TEST(NewScanSheet, TheHelpTextKeepsTheLocalServerWhole) {
    ShellFixture shell;
    SheetFixture fixture(shell);
    NewScanSheet* sheet = fixture.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    QLabel* help = nullptr;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("A domain such as")))
            help = label;
    ASSERT_NE(help, nullptr);
    EXPECT_GT(wrappedLines(help->text(), help->font(), help->contentsRect().width()).size(), 1)
        << "the sheet is narrower than the help";
    // Whatever the width (another font, another window), no line ends between host and port.
    for (int width = 120; width <= 640; ++width) {
        const QStringList lines = wrappedLines(help->text(), help->font(), width);
        const bool whole = std::any_of(lines.begin(), lines.end(), [](QString line) {
            return line.remove(QChar(0x2060)).contains(QStringLiteral("localhost:3000"));
        });
        if (!whole) {
            ADD_FAILURE() << width << ": " << lines.join(QStringLiteral(" | ")).toStdString();
            break;
        }
    }
}

// The sheet takes its new height at once when Advanced opens or closes, its
// title where it was; a message comes and goes in the line kept for it.
// Nothing inside is ever squeezed or spread out.
TEST(NewScanSheet, TheTitleStaysWhereItIsWhateverTheSheetShows) {
    ShellFixture shell;
    SheetFixture fixture(shell);
    NewScanSheet* sheet = fixture.open();
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    processEventsUntil([] { return false; }, 100);
    QLabel* title = nullptr;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("New Scan"))
            title = label;
    ASSERT_NE(title, nullptr);
    const QPoint titleAt = title->mapToGlobal(QPoint(0, 0));
    const QSize closed = sheet->size();
    const auto buttonsAt = [&] { return sheet->startButton()->mapTo(sheet, QPoint(0, 0)); };
    const QPoint buttons = buttonsAt();
    // What the sheet looks like at once, and once its queued work has run.
    const auto expect = [&](const char* state, const QSize& size, bool buttonsStay) {
        SCOPED_TRACE(state);
        for (int turn = 0; turn < 2; ++turn) {
            EXPECT_EQ(title->mapToGlobal(QPoint(0, 0)), titleAt);
            EXPECT_EQ(sheet->size(), size);
            if (buttonsStay) {
                EXPECT_EQ(buttonsAt(), buttons);
            }
            // As tall as its content: the buttons' row ends at the bottom margin.
            EXPECT_EQ(sheet->height() - sheet->startButton()->mapTo(sheet, QPoint(0, 0)).y() -
                          sheet->startButton()->height(),
                      20);
            processEventsUntil([] { return false; }, 100);
        }
    };
    sheet->form()->advancedToggle()->click();
    const QSize open = sheet->size();
    EXPECT_GT(open.height(), closed.height());
    expect("advanced open", open, false);
    sheet->form()->advancedToggle()->click();
    expect("advanced closed", closed, true);

    shell.model().setLastError(std::string("That doesn't look like a website address."));
    shell.run();
    ASSERT_FALSE(sheet->errorRow()->isHidden());
    expect("a message", closed, true);
    testing::saveScreenshot(*sheet, QStringLiteral("new-scan-message"));
    shell.model().setLastError(std::nullopt);
    shell.run();
    expect("no message", closed, true);
}

} // namespace
} // namespace vantorel
