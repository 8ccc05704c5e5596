/*
 * Turns a section of the model into a newly made result screen, and finds the search field that a
 * screen offers for the toolbar.
 */
#include <Vantorel/Screens/History/HistoryScreen.h>
#include <Vantorel/Screens/Issues/IssuesScreen.h>
#include <Vantorel/Screens/Overview/OverviewScreen.h>
// The pages screen's header points at its detail without defining it.
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <Vantorel/Screens/Pages/PagesScreen.h>
#include <Vantorel/Shell/ScreenFactory.h>

namespace vantorel {

// The screen is handed to `parent`, which deletes it with its other children; without a parent the
// caller has to.
ResultScreen* makeResultScreen(AppModel::Section section, ScreenServices services,
                               const Project& project, const ScanRecord& scan, QWidget* parent) {
    switch (section) {
    case AppModel::Section::overview:
        return new OverviewScreen(std::move(services), project, scan, parent);
    case AppModel::Section::issues:
        return new IssuesScreen(std::move(services), project, scan, parent);
    case AppModel::Section::pages:
        return new PagesScreen(std::move(services), project, scan, parent);
    case AppModel::Section::history:
        return new HistoryScreen(std::move(services), project, scan, parent);
    }
    // Reached only with a value outside the four sections. The switch has no default, so compilers
    // can warn when a new section lacks its case.
    return new OverviewScreen(std::move(services), project, scan, parent);
}

// Null for a null screen too, since qobject_cast passes null through; the detail view then leaves
// the toolbar's search slot empty.
QLineEdit* toolbarSearchField(ResultScreen* screen) {
    if (auto* issues = qobject_cast<IssuesScreen*>(screen))
        return issues->searchField();
    if (auto* pages = qobject_cast<PagesScreen*>(screen))
        return pages->searchField();
    return nullptr;
}

} // namespace vantorel
