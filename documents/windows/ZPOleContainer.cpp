/*
 * Shows one file inside a frame, as a scaled picture or as the system icon with the file name, and
 * follows its changes on disk. Taking a file clears the previous one, loads the new one and then
 * watches its path. A change signal loads the file again in the same mode and then calls the
 * owner's OnChanged. The full-size picture is kept apart from the label, so each resize scales
 * from it.
 */
#include "documents/windows/ZPOleContainer.h"

#include "platform/shell/Shell.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TZPOleContainer::TZPOleContainer(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("OleContainer"));
    setFrameShape(QFrame::StyledPanel);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("LblBild"));
    m_view->setAlignment(Qt::AlignCenter);
    // The picture follows the container; it must not hold the container at its own size.
    m_view->setMinimumSize(1, 1);
    m_view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("LblDatei"));
    m_name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_name->setWordWrap(true);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_name);
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TZPOleContainer::fileChanged);
}

TZPOleContainer::~TZPOleContainer()
{
    // The labels and the watcher are children that Qt deletes; the pixmap has no parent and must
    // be freed here.
    delete m_picture;
}

void TZPOleContainer::CreateObjectFromFile(const QString& FileName, bool Iconic)
{
    DestroyObject();
    m_fileName = FileName;
    m_iconic = Iconic;
    load();
    m_watcher->addPath(FileName);
}

void TZPOleContainer::DestroyObject()
{
    // Qt warns when removePaths gets an empty list, hence the check.
    if (!m_watcher->files().isEmpty()) m_watcher->removePaths(m_watcher->files());
    m_fileName.clear();
    delete m_picture;
    m_picture = nullptr;
    m_view->clear();
    m_name->clear();
}

bool TZPOleContainer::ShowsPicture() const
{
    return m_picture != nullptr;
}

bool TZPOleContainer::DoVerbShow()
{
    return !m_fileName.isEmpty() && Shell::open(m_fileName) == ShellStatus::Ok;
}

// A null m_picture afterwards means the icon view: either Iconic was asked for or the reader could
// not decode the file.
void TZPOleContainer::load()
{
    delete m_picture;
    m_picture = nullptr;
    if (!m_iconic) {
        QImageReader reader(m_fileName);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull()) m_picture = new QPixmap(QPixmap::fromImage(image));
    }
    if (m_picture) {
        m_name->clear();
        m_name->hide();
        showScaled();
        return;
    }
    const QFileInfo info(m_fileName);
    m_view->setPixmap(QFileIconProvider().icon(info).pixmap(64, 64));
    m_name->setText(info.fileName());
    // An earlier picture may have hidden the label.
    m_name->show();
}

void TZPOleContainer::showScaled()
{
    if (!m_picture) return;
    const QSize room = m_view->size();
    if (room.width() < 2 || room.height() < 2) return;
    // An 800 x 600 picture in a 200 x 200 view becomes 200 x 150.
    m_view->setPixmap(m_picture->scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TZPOleContainer::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    showScaled();
}

void TZPOleContainer::fileChanged(const QString& Path)
{
    if (Path != m_fileName) return;
    // Programs that save through a new file and a rename end the watch: watch the new file again.
    if (QFileInfo::exists(Path) && !m_watcher->files().contains(Path)) m_watcher->addPath(Path);
    // While the file is absent, the last view stays and the owner is not called.
    if (!QFileInfo::exists(Path)) return;
    load();
    if (OnChanged) OnChanged(this);
}
