#pragma once

#include <QWidget>

namespace vantorel {

// The warning shown while other devices may connect.
class MCPNetworkWarning : public QWidget {
    Q_OBJECT
public:
    explicit MCPNetworkWarning(QWidget* parent = nullptr);
};

} // namespace vantorel
