#pragma once

#include <QWidget>

// The start-up window: shown while the modules are created, freed when the windows exist.
class TZPStartupWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPStartupWindow)

public:
    explicit TZPStartupWindow(QWidget* parent = nullptr);
};
