#pragma once

#include <QStringList>

// A small set of persons in every role the object search knows: occupants (one of a deactivated
// object), customers (one without object), a party, a contact, an invoice, an offer, an order and an
// appliance; names share their beginnings so that four letters find several.
QStringList SucheFixtureStatements();
