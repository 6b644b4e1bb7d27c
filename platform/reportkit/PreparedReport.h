#pragma once

#include "platform/reportkit/PageMemory.h"
#include "platform/reportkit/ReportTemplate.h"

#include <QPointF>
#include <QRectF>

class QIODevice;

// What a run produced: pages of positioned objects with their final texts. The preview shows them,
// printing and the PDF export draw them, the stored printouts keep them. Objects keep name, class,
// tag and description so that modules can find marker objects, react to clicks and strip pictures.
namespace reportkit {

struct PreparedObject
{
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QString className;
    QString text; // the expanded text; rich text as Qt rich text; check boxes "1"/"0"; barcode data
    QString tag;
    QString description;
    QRectF rect; // millimetres from the page's top left corner
    TextFont font;
    QColor textColor = Qt::black;
    QColor fillColor;
    QColor frameColor;
    double frameWidth = 0.2;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    QByteArray picture; // encoded picture bytes
    bool keepAspect = true;
    ShapeKind shape = ShapeKind::Rectangle;
    double cornerRadius = 2;
    QString barcodeType;
    QString barcodeEcc;
    bool latin1 = false;
    bool onTop = false; // belongs to an overlay printed on top
    // Invisible objects are not drawn and not clicked, but stay on the page: modules find marker
    // memos (e-mail addresses, PDF names) on prepared pages by name.
    bool visible = true;

    bool operator==(const PreparedObject&) const = default;
};

// A page's objects, in drawing order.
using PreparedObjects = std::vector<PreparedObject, PageObjectAllocator<PreparedObject>>;

// An entry of the preview's outline: a band marked with an outline text printed here.
struct OutlineEntry
{
    QString text;
    double top = 0; // millimetres from the page's top edge

    bool operator==(const OutlineEntry&) const = default;
};

struct PreparedPage
{
    double width = 210;  // millimetres, orientation applied
    double height = 297;
    Orientation orientation = Orientation::Portrait;
    QString bin;
    PreparedObjects objects; // in drawing order
    std::vector<OutlineEntry> outline;

    bool operator==(const PreparedPage&) const = default;
    int indexOf(const QString& objectName) const; // -1 when missing
    const PreparedObject* find(const QString& objectName) const;
    // The topmost object at a point (millimetres), or -1.
    int hitTest(const QPointF& pointMm) const;
    // Removes every picture object; true when one was removed.
    bool removePictures();
    // Removes every object whose description is exactly the text; true when one was removed.
    bool removeByDescription(const QString& description);
};

struct SearchHit
{
    int page = -1;   // 0-based
    int object = -1; // index into the page's objects
    bool found() const { return page >= 0; }
};

class PreparedReport
{
public:
    std::vector<PreparedPage> pages;
    QString name;

    int pageCount() const { return int(pages.size()); }
    bool operator==(const PreparedReport&) const = default;

    // The next object after 'from' (in page and drawing order) whose text contains the text.
    SearchHit find(const QString& text, SearchHit from = {}, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    // The kit's own stored form (XML, urn:reportkit:prepared:1); loading raises TemplateError.
    QByteArray toXml() const;
    static PreparedReport fromXml(const QByteArray& xml);
    bool saveToStream(QIODevice& device) const;
    static PreparedReport fromStream(QIODevice& device);
    bool saveToFile(const QString& fileName, QString* error = nullptr) const;
    static PreparedReport fromFile(const QString& fileName);
};

} // namespace reportkit
