#include <Vantorel/Shell/ScreenFactory.h>

#include <QLabel>
#include <QVBoxLayout>

namespace vantorel {
namespace {

// Names the section and the scan it would show.
class PlaceholderScreen final : public ResultScreen {
public:
    PlaceholderScreen(AppModel::Section section, const ScanRecord& scan, QWidget* parent)
        : ResultScreen(parent)
        , m_section(section)
        , m_label(new QLabel(this)) {
        auto* layout = new QVBoxLayout(this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setObjectName(QStringLiteral("placeholderScreen"));
        layout->addWidget(m_label);
        showScan(scan);
    }

    void showScan(const ScanRecord& scan) override {
        const std::string_view title = rawValue(m_section);
        m_label->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())) +
                         QStringLiteral(" of ") + QString::fromStdString(scan.startURL));
    }

private:
    AppModel::Section m_section;
    QLabel* m_label;
};

} // namespace

ResultScreen* makeResultScreen(AppModel::Section section, ScreenServices /*services*/,
                               const Project& /*project*/, const ScanRecord& scan,
                               QWidget* parent) {
    // The Overview, Issues, Pages and History screens take the section's place here.
    return new PlaceholderScreen(section, scan, parent);
}

} // namespace vantorel
