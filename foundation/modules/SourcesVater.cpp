/*
 * Passes the owner on to TSRCBasis and adds no behaviour.
 */
#include "foundation/modules/SourcesVater.h"

TSRCVater::TSRCVater(QObject* owner) : TSRCBasis(owner) {}

TSRCVater::~TSRCVater() = default;
