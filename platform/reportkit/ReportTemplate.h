#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

// The report template: a report with pages, bands and the objects on them, as the engines load it
// from a REPORT row, merge backgrounds into it and run it. All lengths are millimetres, font sizes
// points. The XML form (schema/report.rng) is the only stored form; load and save never lose a
// property the model has.
namespace reportkit {

struct TextFont
{
    QString family = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const TextFont&) const = default;
    // "Arial,10" or "Arial,10,bold,italic" as the XML holds it.
    QString toText() const;
    static TextFont fromText(const QString& text);
};

enum class ObjectKind
{
    Memo,
    Picture,
    Line,
    Shape,
    CheckBox,
    Barcode,
    RichText
};

enum class ShapeKind
{
    Rectangle,
    RoundRectangle,
    Ellipse
};

// Horizontal and vertical alignment of a memo's text.
enum class HAlign
{
    Left,
    Center,
    Right,
    Justify
};
enum class VAlign
{
    Top,
    Center,
    Bottom
};

// Where a picture comes from: the template itself, a field of a report data set ("RSFirma.LOGO")
// or a named stream that the engine supplies before the object prints.
enum class PictureSource
{
    Template,
    Field,
    Stream
};

struct ReportObject
{
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QString className; // empty: the kind's own class name (DefaultClassName)
    QString tag;
    QString description;
    double x = 0, y = 0, width = 0, height = 0;
    TextFont font;
    QColor textColor = Qt::black;
    QColor fillColor;  // invalid: transparent
    QColor frameColor; // invalid: no frame
    double frameWidth = 0.2;
    bool visible = true;
    QString onBeforePrint; // script procedure run before the object prints

    // memo, rich text, check box and barcode: the text, with "[expr]" parts
    QString text;
    QString displayFormat; // "#,##0.00", "dd.MM.yyyy"
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool stretch = false;

    // picture
    PictureSource pictureSource = PictureSource::Template;
    QString pictureField;  // "RSFirma.LOGO" for PictureSource::Field
    QString pictureStream; // stream name for PictureSource::Stream
    QByteArray picture;    // encoded picture (PNG, JPEG) for PictureSource::Template
    bool keepAspect = true;

    // shape
    ShapeKind shape = ShapeKind::Rectangle;
    double cornerRadius = 2;

    // barcode: "qr", "code128", "code39", "ean13", "interleaved2of5", "datamatrix"
    QString barcodeType = QStringLiteral("qr");
    QString barcodeEcc = QStringLiteral("M");
    bool latin1 = false; // encode the text's ISO 8859-1 bytes (payment QR) instead of UTF-8

    // the kind's class name when className is empty
    QString effectiveClassName() const;
};

enum class BandKind
{
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    DetailData,
    SubDetailData,
    GroupHeader,
    GroupFooter,
    Child,
    ColumnFooter,
    PageFooter,
    ReportSummary,
    Overlay
};

QString BandKindName(BandKind kind);
bool BandKindFromName(const QString& name, BandKind* kind);
bool IsDataBand(BandKind kind);

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    QString description;
    double height = 10;
    QString dataSet;       // data bands: the report data set's name
    QString master;        // detail and sub-detail bands: the name of the band above
    QString condition;     // group headers: the expression whose change starts a group
    QString parent;        // child bands: the band they follow; group footers: their group header
    QString printIf;       // an expression; false leaves the band out
    bool startNewPage = false; // every print of the band but the report's first starts a new page
    bool printOnTop = false;   // overlays: drawn over the page's other objects
    QString onBeforePrint;     // script procedure run before the band prints
    QString outlineText;       // an expression: each print adds its value to the preview's outline
    std::vector<ReportObject> objects;
};

enum class PageKind
{
    Report,
    Data,
    Dialog
};

enum class Orientation
{
    Portrait,
    Landscape
};

struct DialogControl
{
    // The template's control kind ("edit", "label", "combobox" ...); the dynamic script forms turn it
    // into a control class of their own.
    QString className;
    QString name;
    double x = 0, y = 0, width = 0, height = 0;
    QMap<QString, QString> properties; // Hint, Caption, Text, Color, Font, Enabled, Visible, Description ...
    QStringList items;
    QMap<QString, QString> events;     // "OnClick" -> script procedure
    std::vector<DialogControl> children;
};

struct Page
{
    PageKind kind = PageKind::Report;
    QString name;
    // report pages
    QString paper = QStringLiteral("A4"); // "A4", "A5", "Letter" or "custom" with width and height
    double paperWidth = 210, paperHeight = 297; // portrait measures
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QString bin;
    std::vector<Band> bands;
    std::vector<ReportObject> objects; // loose objects, drawn on every prepared page of this page
    // dialog pages
    QString caption;
    std::vector<DialogControl> controls;

    // the page's width and height with the orientation applied
    double width() const { return orientation == Orientation::Portrait ? paperWidth : paperHeight; }
    double height() const { return orientation == Orientation::Portrait ? paperHeight : paperWidth; }
    const Band* findBand(const QString& name) const;
};

struct Variable
{
    QString name;
    QString expression; // evaluated when a template reads the variable
};

struct VariableCategory
{
    QString name;
    std::vector<Variable> variables;
};

enum class DoublePass
{
    Auto, // two passes when a text reads TotalPages
    On,
    Off
};

class TemplateError : public std::runtime_error
{
public:
    explicit TemplateError(const QString& message);
    QString message() const;

private:
    QString m_message;
};

struct ReportTemplate
{
    QString name;
    QString description;
    QString password;
    // Whether the password guards the template. A template stored without the flag counts as protected
    // exactly when it has a password.
    bool passwordProtected = false;
    // The name of the base template this one inherits from (the engine knows where bases are kept);
    // an inheriting template holds only what it adds to or changes in its base.
    QString inherits;
    DoublePass doublePass = DoublePass::Auto;
    // The zoom the preview opens this report at: "wholePage", "pageWidth", "twoPages" or a percentage
    // from 10 to 500; empty: 100 %. The preview window is shared by every report, so the report says
    // how it wants to be seen first (a list of narrow rows reads best at the page's width).
    QString previewZoom;
    QString script;
    std::vector<VariableCategory> variableCategories;
    QStringList functionDeclarations; // "function UF_Zeitraum(...): String"
    std::vector<Page> pages;

    // --- load and save; loading replaces everything and raises TemplateError with a German message
    static ReportTemplate fromXml(const QByteArray& xml);
    static ReportTemplate fromFile(const QString& fileName);
    static ReportTemplate fromStream(QIODevice& device);
    QByteArray toXml() const;
    // Written to a temporary name and renamed; false leaves an existing file as it was.
    bool saveToFile(const QString& fileName, QString* error = nullptr) const;
    bool saveToStream(QIODevice& device) const;

    // --- names
    // Every object, band and page must carry a valid identifier unique within the template. A name that
    // is not valid (or repeats one) becomes the kind's base name plus the lowest free number from 1 to
    // 10000, unless checkOnly. True when every name is valid afterwards.
    bool validateNames(bool checkOnly = false);
    // The lowest free "base" + n (1..10000); empty when all are taken.
    QString uniqueName(const QString& base) const;
    QStringList allNames() const;

    VariableCategory* findCategory(const QString& name);
    const Variable* findVariable(const QString& name) const;
};

// The object walk the designer operations use: every object of every band and page.
template <class T, class F> void ForEachObject(T& tmpl, F&& fn)
{
    for (auto& page : tmpl.pages) {
        for (auto& band : page.bands)
            for (auto& object : band.objects)
                fn(page, &band, object);
        for (auto& object : page.objects)
            fn(page, nullptr, object);
    }
}

bool IsValidIdentifier(const QString& name);

// Lays an inheriting template over its base: pages of the same name take the child's settings, its
// bands and objects replace those of the same name and the new ones are appended; pages the base lacks
// are appended. Name, description, password, variables and declarations of the child win where it has
// them; the script is left to the caller, which merges the scripts part by part.
void InheritTemplate(ReportTemplate& base, const ReportTemplate& child);
// Whether a text is a template's preview zoom ("wholePage", "pageWidth", "twoPages", 10 to 500).
bool IsPreviewZoom(const QString& zoom);

} // namespace reportkit
