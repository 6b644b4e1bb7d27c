#pragma once

namespace data {
class DataSet;
}

// Routines on the current record of a data set: the cash-basis split of a payment booking, the
// cross-section of a flue and the running numbers LFDNR of ordered detail records.

// Splits the payment booking of an invoice over the invoice's VAT rates for cash-basis bookkeeping:
// from RECHNUNG, RechNettobetrag, RechRechnungsbetrag, BRUTTO (the payment), MAHNSPESEN, VERZUGSZINSEN
// and the invoice's NETTO20, NETTO10, NETTO0, NETTOSONST, UST20, UST10, USTSONST it sets EANETTO20,
// EANETTO10, EANETTO0, EANETTOSONST, EAUST20, EAUST10, EAUSTSONST and EAMS (the dunning fees and
// interest paid). All amounts in whole cents; the record must be in edit or insert state. An excess over
// the invoice and its fees counts as paid at the VAT percent given (by default the installation's).
// Nothing happens for a booking without an invoice or an invoice without amounts.
void SplitZahlungEA(data::DataSet* DataSet);
void SplitZahlungEA(data::DataSet* DataSet, double UstProz);

// Fills StrQuerschnitt («314»), Format (the area with four decimals) and LaengeBreite («20 x 30»,
// «ø 20») from DURCHMESSER1 and DURCHMESSER2 (length and width; a round flue has no second value).
void CalcQuerschnitt(data::DataSet* DataSet);

// Gives the records LFDNR 1, 2, 3 ... in the data set's order, posting each; then the data set is
// read again in its order and returns to the record it was on. Controls are not updated meanwhile.
void RenumberLfdNr(data::DataSet* DataSet);
// Moves the current record one place up or down in a data set ordered by LFDNR by exchanging its
// number with its neighbour's. Records without numbers are numbered first; when the neighbour has the
// same number, the data set is renumbered instead (in its order). The data set is read again in its
// order and stays on the moved record.
void MoveRecordLfdNr(data::DataSet* DataSet, bool Up);
// Deletes the current record of an open data set that has one.
void DeleteCurrentRecord(data::DataSet* DataSet);
