#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Screens/OverviewLoader.h>

#include <utility>

namespace vantorel {

OverviewLoader::OverviewLoader(std::shared_ptr<AppModel> model, std::function<void()> changed)
    : m_state(std::make_shared<State>()) {
    m_state->model = model;
    m_state->changed = std::move(changed);
}

OverviewLoader::~OverviewLoader() = default;

void OverviewLoader::State::set(std::shared_ptr<const ComparisonContent> content) {
    comparison = std::move(content);
    if (changed)
        changed();
}

void OverviewLoader::load(const ScanRecord& scan) {
    const auto model = m_state->model.lock();
    if (!model)
        return;
    const auto generation = ++m_state->generation;
    // The state is held weakly and the generation checked at each step: a
    // continuation of a superseded load, or one that outlives the screen,
    // changes nothing.
    const auto current = [weak = std::weak_ptr<State>(m_state),
                          generation]() -> std::shared_ptr<State> {
        auto state = weak.lock();
        return state && state->generation == generation ? state : nullptr;
    };
    model->loadContent(scan.id, [current, scan] {
        const auto state = current();
        if (!state)
            return;
        state->set(nullptr);
        const auto owner = state->model.lock();
        // A scan that analyzed nothing, or stopped before it reached every
        // page, cannot say what was resolved: against the previous scan each
        // finding it did not look at again would read as fixed.
        if (!owner || !scan.summary || scan.status != ScanStatus::completed)
            return;
        const auto previous = owner->previousScan(scan);
        if (!previous)
            return;
        owner->comparison(*previous, scan,
                          [current](std::shared_ptr<const ComparisonContent> content) {
                              if (const auto latest = current())
                                  latest->set(std::move(content));
                          });
    });
}

const ScanComparison* OverviewLoader::comparison() const {
    return m_state->comparison ? &m_state->comparison->comparison : nullptr;
}

} // namespace vantorel
