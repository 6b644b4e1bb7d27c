#pragma once

#include <QDialog>

// "Info": versions, database, federal state; a hidden switch turns the maintenance mode on.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner = nullptr);
    ~TAboutBox() override;

    // The box of the run, nullptr when none exists.
    static TAboutBox* instance();
};
