#include <VantorelCore/Text/Trim.h>
#include <VantorelModel/Screens/NewScanSheetState.h>

namespace vantorel {

AppModel::ScanOptions NewScanSheetState::shownOptions(const AppModel::ScanOptions& defaults) const {
    return options.value_or(defaults);
}

bool NewScanSheetState::isStartEnabled() const {
    // Spaces and tabs only: an address of line breaks still reaches the model.
    return !isStarting && !Text::trimSpacesAndTabs(address).empty();
}

bool NewScanSheetState::beginStart() {
    if (isStarting)
        return false;
    isStarting = true;
    return true;
}

std::optional<AppModel::Section> NewScanSheetState::sectionAfterStart(AppModel::Section current) {
    if (current == AppModel::Section::overview)
        return std::nullopt;
    return AppModel::Section::overview;
}

} // namespace vantorel
