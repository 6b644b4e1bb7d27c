#pragma once

#include "documents/windows/FormRTFEdit.h"

// The document editor for texts of other windows (the long texts of report options): the caller puts
// the text into its child "Editor" and reads it back after the window closed. It never asks; closing
// hides it.
class TRTFInternalEdit : public TRTFEdit
{
    Q_OBJECT

public:
    explicit TRTFInternalEdit(QWidget* owner = nullptr);
    ~TRTFInternalEdit() override;

    bool CheckFileSave() override;
};
