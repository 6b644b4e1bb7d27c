#pragma once

#include <QFrame>
#include <functional>

class QFileSystemWatcher;
class QLabel;

// The container of the sketch frame. Linux has no OLE embedding: the container shows the file itself,
// a picture scaled to the container, any other file as its icon and name. Its show verb opens the file
// in the desktop's program, and it watches the file, so that a save in that program fires OnChanged and
// the owner can store the new file with its record.
class TZPOleContainer : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPOleContainer)

public:
    explicit TZPOleContainer(QWidget* parent = nullptr);
    ~TZPOleContainer() override;

    // After every change of the contained file.
    std::function<void(QObject* Sender)> OnChanged;

    // Takes the file as the contained object (Iconic: shown as icon and name even for a picture).
    void CreateObjectFromFile(const QString& FileName, bool Iconic);
    // Forgets the contained file and stops watching it.
    void DestroyObject();
    QString FileName() const { return m_fileName; }
    // True while the contained file is shown as a picture.
    bool ShowsPicture() const;
    // The show verb: the file opens in the desktop's program. False when it could not be opened.
    bool DoVerbShow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void fileChanged(const QString& Path);
    void showScaled();

    QString m_fileName;
    bool m_iconic = false;
    QPixmap* m_picture = nullptr;
    QLabel* m_view;
    QLabel* m_name;
    QFileSystemWatcher* m_watcher;
};
