// The shared components: what each shows for the values it is given, and a
// gallery of all of them in the light and the dark palette for review.

#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Vantorel/Kit/BrandMark.h>
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/ScanProgressPanel.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/StatTile.h>
#include <Vantorel/Kit/Theme.h>

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace vantorel {
namespace {

using testing::application;

// Searches nested children too. A missing label gives a marker text that matches no expected
// value, so the comparison fails with a readable message instead of dereferencing null.
QString labelText(const QWidget& parent, const char* name) {
    const auto* label = parent.findChild<QLabel*>(QString::fromUtf8(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

// Made without a parent: the layout or section that receives the label takes it over. Plain text
// keeps tags such as <title> visible as typed.
QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The colour of the opaque pixels of a rendering, or nothing when it has none.
std::optional<QRgb> inkOf(const QPixmap& pixmap) {
    // This format isn't premultiplied, so a pixel's channels are the colour itself. A null pixmap
    // becomes an image of height 0, the loops don't run and the result is nullopt.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Stops at the first fully opaque pixel, which skips the blended ones along smooth edges. The
    // mask drops the alpha: 0xFF123456 becomes 0x123456. Callers therefore have to mask the colour
    // they compare with in the same way.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                return image.pixel(x, y) & 0xFFFFFF;
    return std::nullopt;
}

TEST(Icons, EverySymbolRendersTintedAndUnknownNamesGiveNothing) {
    application();
    // Three different channel values, so swapped red and blue would show up as 0x563412.
    const QColor tint(0x12, 0x34, 0x56);
    // Guards the loop below against passing on an empty list. The number has to change whenever a
    // symbol is added or removed.
    ASSERT_EQ(Icons::symbolNames().size(), 25u);
    for (std::string_view name : Icons::symbolNames()) {
        SCOPED_TRACE(std::string(name));
        const QIcon icon = Icons::symbol(name, tint);
        ASSERT_FALSE(icon.isNull());
        // An icon that renders without a single opaque pixel gives nullopt, which equals no
        // colour, so a blank drawing fails here as well as a wrong tint.
        EXPECT_EQ(inkOf(icon.pixmap(QSize(32, 32))), tint.rgb() & 0xFFFFFF);
    }
    EXPECT_TRUE(Icons::symbol("no.such.symbol", tint).isNull());
    EXPECT_TRUE(Icons::pixmap("no.such.symbol", tint, QSize(16, 16)).isNull());
    // No tint is passed for the brand picture, so the check is just that something opaque was
    // drawn.
    EXPECT_FALSE(inkOf(Icons::brandPixmap(QSize(64, 64))) == std::nullopt);
}

TEST(SeverityBadge, SymbolColourWordAndAccessibleName) {
    application();
    const QPalette palette = Theme::lightPalette();
    struct Case {
        Severity severity;
        Theme::SystemColor colour;
        const char* word;
    };
    // Pairs each severity with the system colour of its symbol and its word. Note that high is
    // pink and warning is orange.
    for (const Case& c : {
             Case{Severity::critical, Theme::SystemColor::red, "Critical"},
             Case{Severity::high, Theme::SystemColor::pink, "High"},
             Case{Severity::warning, Theme::SystemColor::orange, "Warning"},
             Case{Severity::info, Theme::SystemColor::blue, "Info"},
         }) {
        // The word label exists in both forms and is merely hidden in the second. The accessible
        // name stays the same, since a symbol alone would otherwise tell a screen reader nothing.
        for (const bool showsLabel : {true, false}) {
            SCOPED_TRACE(std::string(c.word) + (showsLabel ? " with word" : " symbol only"));
            SeverityBadge badge(c.severity, showsLabel);
            // Set after construction, so the symbol has to follow a palette change: its colour is
            // compared below with the one computed from this same palette.
            badge.setPalette(palette);
            const auto* word = badge.findChild<QLabel*>(QStringLiteral("severityWord"));
            ASSERT_NE(word, nullptr);
            // The badge is never shown in this test, so isVisible() would be false either way;
            // isHidden() tells whether the label itself was hidden.
            EXPECT_EQ(word->isHidden(), !showsLabel);
            EXPECT_EQ(word->text(), QString::fromUtf8(c.word));
            EXPECT_EQ(badge.accessibleName(), QString::fromUtf8(c.word));
            const auto* symbol = badge.findChild<QLabel*>(QStringLiteral("severitySymbol"));
            ASSERT_NE(symbol, nullptr);
            EXPECT_EQ(inkOf(symbol->pixmap()), Theme::color(c.colour, palette).rgb() & 0xFFFFFF);
        }
    }
}

TEST(EmptyState, ShowsAButtonOnlyWithBothTitleAndAction) {
    application();
    int runs = 0;
    // Shared by all cases and counting into runs, which is why the count is reset before each
    // click.
    const std::function<void()> action = [&] { ++runs; };
    struct Case {
        std::optional<QString> actionTitle;
        bool hasAction;
        bool button;
    };
    // All four combinations of title and action. A title without an action would give a button
    // that does nothing, and an action without a title a button with no words, so just the first
    // case expects one.
    for (const Case& c : {
             Case{QStringLiteral("New Scan…"), true, true},
             Case{QStringLiteral("New Scan…"), false, false},
             Case{std::nullopt, true, false},
             Case{std::nullopt, false, false},
         }) {
        SCOPED_TRACE(c.actionTitle.value_or(QStringLiteral("(no title)")).toStdString() +
                     (c.hasAction ? " with action" : " without action"));
        EmptyState state(QStringLiteral("No scans yet"), QStringLiteral("magnifyingglass"),
                         QStringLiteral("<b>Start</b> a scan"), c.actionTitle,
                         c.hasAction ? action : std::function<void()>());
        EXPECT_EQ(labelText(state, "emptyStateTitle"), QStringLiteral("No scans yet"));
        // Shown as written, never as markup.
        const auto* message = state.findChild<QLabel*>(QStringLiteral("emptyStateMessage"));
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        QPushButton* button = state.actionButton();
        // Compares presence with the expectation in both directions, so an unwanted button fails
        // as surely as a missing one. The checks inside the branch then run for the first case
        // alone.
        ASSERT_EQ(button != nullptr, c.button);
        if (button) {
            EXPECT_EQ(button->text(), QStringLiteral("New Scan…"));
            runs = 0;
            button->click();
            // Exactly one run per click: an action connected twice would give 2.
            EXPECT_EQ(runs, 1);
        }
    }
}

TEST(EmptyState, NewContentsReplaceTheButton) {
    application();
    int runs = 0;
    EmptyState state(QStringLiteral("No website selected"), QStringLiteral("globe"), QString(),
                     QStringLiteral("Tom & Jerry"), [&] { ++runs; });
    ASSERT_NE(state.actionButton(), nullptr);
    // "&" is shown, not taken as a shortcut marker.
    EXPECT_EQ(state.actionButton()->text(), QStringLiteral("Tom && Jerry"));
    // Passes neither action title nor action, so the button from the first contents has to go. The
    // count stays 0 because replacing the contents must not run the old action.
    state.setContents(QStringLiteral("No matching issues"),
                      QStringLiteral("line.3.horizontal.decrease.circle"),
                      QStringLiteral("Try other filters."));
    EXPECT_EQ(state.actionButton(), nullptr);
    EXPECT_EQ(state.title(), QStringLiteral("No matching issues"));
    EXPECT_EQ(runs, 0);
}

TEST(StatTile, GroupsTheValueAndReadsCaptionWithNumber) {
    application();
    const LocaleServices locale("en_US");
    StatTile tile(locale, QStringLiteral("Pages analyzed"), 12345,
                  QStringLiteral("doc.text.magnifyingglass"), Qt::blue);
    EXPECT_EQ(labelText(tile, "statTileValue"), QStringLiteral("12,345"));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Pages analyzed, 12,345"));
    EXPECT_NE(tile.findChild<QLabel*>(QStringLiteral("statTileSymbol")), nullptr);
    // A new value has to reach both the number label and the accessible name, and zero is written
    // as "0" rather than left blank.
    tile.setValue(0);
    EXPECT_EQ(labelText(tile, "statTileValue"), QStringLiteral("0"));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Pages analyzed, 0"));

    // German grouping uses dots, and 1234567 needs two of them, so this checks the locale passed
    // in as well as repeated grouping. With no symbol given, no symbol label is created at all.
    StatTile plain(LocaleServices("de_DE"), QStringLiteral("Critical"), 1234567);
    EXPECT_EQ(labelText(plain, "statTileValue"), QStringLiteral("1.234.567"));
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("statTileSymbol")), nullptr);
}

TEST(ScanProgressPanel, PhaseCountsURLAndStopButton) {
    application();
    // The two counts differ in value and length, 12345 discovered and 678 fetched, so swapped
    // labels can't pass, and the first also shows the grouping as "12,345".
    const auto progress = [](ScanProgress::Phase phase, std::optional<std::string> url) {
        return ScanProgress{phase, 12345, 678, std::move(url)};
    };
    struct Case {
        const char* name;
        // With nullopt the panel is built with no progress at all: it takes the crawling title and
        // zero counts, but the issues line reads "Analyzing…" and not the crawling text.
        std::optional<ScanProgress> progress;
        const char* title;
        const char* discovered;
        const char* fetched;
        const char* issues;
        const char* url; // nullptr: no URL line
    };
    // The issues line depends on the phase and never shows a number here. The URL case holds an
    // escaped space, %20, and a query, both of which must appear unchanged.
    const Case cases[] = {
        {"no progress", std::nullopt, "Crawling…", "0", "0", "Analyzing…", nullptr},
        {"crawling", progress(ScanProgress::Phase::crawling, "https://example.com/a%20b?x=1"),
         "Crawling…", "12,345", "678", "Counted once all pages are fetched",
         "https://example.com/a%20b?x=1"},
        {"crawling without URL", progress(ScanProgress::Phase::crawling, std::nullopt), "Crawling…",
         "12,345", "678", "Counted once all pages are fetched", nullptr},
        {"analyzing", progress(ScanProgress::Phase::analyzing, std::nullopt), "Analyzing pages…",
         "12,345", "678", "Analyzing…", nullptr},
        {"saving", progress(ScanProgress::Phase::saving, std::nullopt), "Saving results…", "12,345",
         "678", "Analyzing…", nullptr},
    };
    for (const Case& c : cases) {
        // An empty function stands for a scan that can't be stopped. The button is then hidden but
        // still present with its text, so it is looked up in both passes.
        for (const bool cancellable : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (cancellable ? ", can stop" : ", cannot stop"));
            int stops = 0;
            ScanProgressPanel panel(LocaleServices("en_US"), c.progress,
                                    cancellable ? std::function<void()>([&] { ++stops; })
                                                : std::function<void()>());
            EXPECT_EQ(labelText(panel, "progressTitle"), QString::fromUtf8(c.title));
            EXPECT_EQ(labelText(panel, "pagesDiscovered"), QString::fromUtf8(c.discovered));
            EXPECT_EQ(labelText(panel, "pagesFetched"), QString::fromUtf8(c.fetched));
            EXPECT_EQ(labelText(panel, "issuesFound"), QString::fromUtf8(c.issues));
            const auto* url = panel.findChild<ElidedLabel*>(QStringLiteral("currentURL"));
            ASSERT_NE(url, nullptr);
            // The line exists in each case and is hidden when there is no URL, so its text is
            // compared only where one was given.
            EXPECT_EQ(url->isHidden(), c.url == nullptr);
            if (c.url) {
                EXPECT_EQ(url->text(), QString::fromUtf8(c.url));
            }
            auto* stop = panel.findChild<QPushButton*>(QStringLiteral("stopScanButton"));
            ASSERT_NE(stop, nullptr);
            EXPECT_EQ(stop->isHidden(), !cancellable);
            EXPECT_EQ(stop->text(), QStringLiteral("Stop Scan"));
            if (cancellable) {
                stop->click();
                EXPECT_EQ(stops, 1);
            }
        }
    }
}

TEST(ScanProgressPanel, ALongURLStaysOnOneLineCutInTheMiddle) {
    application();
    // 20 characters in front, 400 in the middle and 16 at the end make 436, too many for a panel
    // 420 pixels wide. The distinct start and end let the checks below see where the cut falls.
    const std::string url = "https://example.com/" + std::string(400, 'a') + "/end-of-the-path";
    ScanProgressPanel panel(LocaleServices("en_US"),
                            ScanProgress{ScanProgress::Phase::crawling, 1, 1, url});
    panel.resize(420, panel.sizeHint().height());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const auto* label = panel.findChild<ElidedLabel*>(QStringLiteral("currentURL"));
    ASSERT_NE(label, nullptr);
    // A window can't get narrower than its layout's minimum, so this fails if the label asks for
    // the width of its whole text.
    EXPECT_LE(panel.width(), 420);
    // The height of one line of the font, so the URL was not wrapped.
    EXPECT_EQ(label->height(), label->fontMetrics().height());
    const QString shown = label->displayedText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("https://example.com/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("end-of-the-path"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…")));
    // The cut affects what is drawn; text() still returns the whole URL.
    EXPECT_EQ(label->text(), QString::fromStdString(url));
}

TEST(DetailSection, HeadlineAboveItsContent) {
    application();
    auto* content = plainLabel(QStringLiteral("body"));
    // The tags in the headline must appear as typed, which the exact text and the plain format
    // check together.
    DetailSection section(QStringLiteral("<i>What we found</i>"), content);
    EXPECT_EQ(labelText(section, "detailSectionTitle"), QStringLiteral("<i>What we found</i>"));
    EXPECT_EQ(section.findChild<QLabel*>(QStringLiteral("detailSectionTitle"))->textFormat(),
              Qt::PlainText);
    EXPECT_EQ(section.content(), content);
    // The label was made without a parent, so this shows that the section has taken it over.
    EXPECT_EQ(content->parentWidget(), &section);
    section.setContent(plainLabel(QStringLiteral("other")));
    // Counted with no event processing in between, so the old label must leave the section at once
    // and not on a later turn of the event loop. The content pointer is not used after the
    // replacement.
    EXPECT_EQ(section.findChildren<QLabel*>().size(), 2); // the title and the new content
}

TEST(BrandMark, SquareOfItsSizeNamedAfterTheApplication) {
    application();
    BrandMark mark(64);
    EXPECT_EQ(mark.size(), QSize(64, 64));
    EXPECT_EQ(mark.accessibleName(), QStringLiteral("Vantorel"));
}

// Every component once, for a person to look at.
std::unique_ptr<QWidget> gallery() {
    // The caller owns the window, and the window owns the rest: widgets made below without a
    // parent get one when their layout joins the window's.
    auto window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    const LocaleServices locale("en_US");
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->addWidget(new BrandMark(48));
    auto* badges = new QGridLayout;
    int column = 0;
    for (Severity severity :
         {Severity::critical, Severity::high, Severity::warning, Severity::info}) {
        badges->addWidget(new SeverityBadge(severity, true), 0, column);
        // Same column as the badge with its word, one row below. The column moves on only after
        // this second badge, so the four severities fill columns 0 to 3.
        badges->addWidget(new SeverityBadge(severity, false), 1, column++);
    }
    top->addLayout(badges);
    top->addWidget(new BusySpinner(nullptr, 20));
    top->addStretch(1);
    layout->addLayout(top);

    auto* tiles = new QHBoxLayout;
    // Colours are read from the window's palette while the gallery is being built, so the
    // application palette has to be set before this function is called.
    tiles->addWidget(new StatTile(locale, QStringLiteral("Pages analyzed"), 12345,
                                  QStringLiteral("doc.text.magnifyingglass"),
                                  Theme::primaryText(window->palette())));
    tiles->addWidget(new StatTile(locale, QStringLiteral("Critical"), 3,
                                  QStringLiteral("xmark.octagon.fill"),
                                  SeverityBadge::color(Severity::critical, window->palette())));
    tiles->addWidget(new StatTile(locale, QStringLiteral("Warnings"), 0));
    layout->addLayout(tiles);

    // The empty lambda does nothing when clicked, but passing an action is what makes the Stop
    // button appear in the picture.
    layout->addWidget(new ScanProgressPanel(
        locale,
        ScanProgress{ScanProgress::Phase::crawling, 1234, 567,
                     "https://example.com/blog/2025/03/a-very-long-article-address-that-does-not-"
                     "fit-in-the-panel-at-all/index.html?utm_source=newsletter"},
        [] {}));
    layout->addWidget(
        new DetailSection(QStringLiteral("What we found"),
                          plainLabel(QStringLiteral("The page has no <title> element."))));
    auto* icons = new QGridLayout;
    int index = 0;
    for (std::string_view name : Icons::symbolNames()) {
        auto* label = new QLabel;
        label->setPixmap(Icons::pixmap(name, QColor(), QSize(20, 20)));
        // A string_view need not end in a null character, so its length is passed along.
        label->setToolTip(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        // 13 symbols to a row: of the 25, indexes 0 to 12 fill row 0 and 13 to 24 go to row 1, the
        // last one in column 11.
        icons->addWidget(label, index / 13, index % 13);
        ++index;
    }
    layout->addLayout(icons);
    layout->addWidget(new EmptyState(QStringLiteral("No scans yet"),
                                     QStringLiteral("magnifyingglass"),
                                     QStringLiteral("Start a scan to see this website's issues."),
                                     QStringLiteral("New Scan…"), [] {}));
    window->resize(720, 820);
    return window;
}

TEST(KitGallery, ScreenshotsInLightAndDark) {
    application();
    for (const bool dark : {false, true}) {
        // The palette belongs to the whole application, so it is kept here and put back at the end
        // of the pass for whatever runs next.
        const QPalette saved = QApplication::palette();
        QApplication::setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        {
            // Built after the palette is set, since the tiles take their colours at construction.
            // The inner block destroys the window before the old palette returns, so it never sees
            // that change.
            auto window = gallery();
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            const QString path = testing::saveScreenshot(
                *window, dark ? QStringLiteral("kit-gallery-dark") : QStringLiteral("kit-gallery"));
            // Reading the file back shows that the screenshot was really written and can be
            // decoded as an image; how it looks is left to a person.
            EXPECT_FALSE(QImage(path).isNull());
        }
        QApplication::setPalette(saved);
    }
}

} // namespace
} // namespace vantorel
