#include "recordswindow.h"

#include "ui/fonts.h"
#include "ui/pictures.h"
#include "core/recordsfile.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Each label holds a whole record line; the names come from a time/name layout.
constexpr struct { const char *name; int top; } Lines[10] = {
    {"Tiempo1", 48}, {"Nom1", 64},  {"Tiempo2", 88},  {"Nom2", 104}, {"Tiempo3", 136},
    {"Nom3", 152},   {"Tiempo4", 184}, {"Nom4", 200}, {"Tiempo5", 224}, {"Nom5", 240},
};

} // namespace

RecordsWindow::RecordsWindow(RecordsFile &records, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_records(records)
    , m_table(records.read())
{
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("RECORDS"));
    setWindowIcon(QIcon(Pictures::RecordsIcon));
    setFixedSize(199, 314);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);

    for (int i = 0; i < 10; ++i) {
        auto *line = new QLabel(m_table[i], this);
        line->setObjectName(QLatin1String(Lines[i].name));
        line->setTextFormat(Qt::PlainText);
        line->setFont(sansFont(8.25, true));
        QPalette yellow = line->palette();
        yellow.setColor(QPalette::Window, QColor(255, 255, 128));
        yellow.setColor(QPalette::WindowText, Qt::black);
        line->setPalette(yellow);
        line->setAutoFillBackground(true);
        line->move(0, Lines[i].top);
        line->adjustSize();
    }

    auto *clear = new QPushButton(QStringLiteral("Borrar Records"), this);
    clear->setObjectName(QStringLiteral("Command1"));
    clear->setGeometry(40, 8, 113, 21);
    clear->setFont(sansFont(8.25, true));
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &RecordsWindow::Command1_Click);

    auto *note = new QLabel(
        QStringLiteral("NOTA: Los Records se actualizan cada vez que se reinicia el juego."), this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setGeometry(8, 264, 177, 41);
    note->setFont(sansFont(8.25, true));
    note->setWordWrap(true);
}

void RecordsWindow::Command1_Click()
{
    QString error;
    if (!m_records.write(Records::defaultTable(), &error))
        QMessageBox::warning(this, windowTitle(),
                             tr("The records could not be reset.\n"
                                "No se pudieron borrar los records.\n\n%1: %2")
                                 .arg(m_records.path(), error));
}
