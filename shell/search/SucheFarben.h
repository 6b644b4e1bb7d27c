#pragma once

class QColor;
namespace data {
class DataSet;
}

// The row colours that every search result grid shares: a deactivated row (AKTIVIERT "N") light green,
// otherwise a party (KENNUNG "P") yellow, a contact ("B") green, a customer ("K") light red. False, and
// the background left as it is, for every other row (objects, invoices, offers, orders, appliances)
// and for a data set without those fields.
bool SucheZeilenFarbe(const data::DataSet& DataSet, QColor& Background);
