/*
 * Passes the owner to TSRCVater and leaves the print hook empty.
 */
#include "reports/engine/SourcesBasisDruck.h"

TSRCBasisDruck::TSRCBasisDruck(QObject* owner) : TSRCVater(owner) {}

TSRCBasisDruck::~TSRCBasisDruck() = default;

void TSRCBasisDruck::PrintHook() {}
