/*
 * Passes the owner on to TSRCBasis and does nothing more.
 */
#include "foundation/SourcesVater.h"

TSRCVater::TSRCVater(QObject* owner) : TSRCBasis(owner) {}

TSRCVater::~TSRCVater() = default;
