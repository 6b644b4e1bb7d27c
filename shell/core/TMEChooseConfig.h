#pragma once

#include <QDialog>

class QListWidget;

// "Konfiguration wählen": the list of configurations, the first one selected; OK or a double click on
// a name closes it. However it is closed, the selected position is the answer.
class TMEChooseConfig : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMEChooseConfig)

public:
    explicit TMEChooseConfig(const QStringList& names, QWidget* parent = nullptr);

    int SelectedIndex() const;
    // Shows the dialog modally and returns the selected position.
    static int Choose(const QStringList& names);

private:
    QListWidget* m_list;
};
