#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Info": versions, database, federal state. The labels are filled each time the box is shown, so that
// they show the values of the moment. A press with Shift and Ctrl on the product label switches the
// maintenance mode on for the rest of the run; only a master login may do that, as the mode exposes the
// SQL and scripts behind the windows.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner = nullptr);
    ~TAboutBox() override;

    // The box of the run, nullptr when none exists.
    static TAboutBox* instance();

    // The federal state's name by its code; empty for an unknown code.
    static QString LandName(int Code);

    // Fills the labels from the program version, the server function library, option 75, the
    // connection and the configured federal state.
    void UpdateLabels();

    QLabel* Label8() const { return m_label8; }
    // The labels take their texts before the window measures them for its size.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Label8MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    QLabel* m_version;
    QLabel* m_udfVersion;
    QLabel* m_lblDBVersion;
    QLabel* m_lblDB;
    QLabel* m_lblLand;
    QLabel* m_label8;
    QPushButton* m_okButton;
};
