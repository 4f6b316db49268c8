// Qt's own texts through Qt's translation files: the file for the user's
// language is found and used, and without one nothing changes. The files are
// written here, so no locale or translation package has to be installed.
#include "ui/QtTranslations.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace quorvel {
namespace {

// The hash a translation file indexes a source text by (ELF hash; a message
// without a comment hashes its source text alone).
quint32 sourceTextHash(const QByteArray& text)
{
    quint32 hash = 0;
    for (const char c : text) {
        hash = (hash << 4) + static_cast<unsigned char>(c);
        const quint32 high = hash & 0xF0000000u;
        if (high != 0)
            hash ^= high >> 24;
        hash &= ~high;
    }
    return hash != 0 ? hash : 1;
}

// A compiled translation file (.qm) of one message, as lrelease writes it:
// the magic number, then a block of hashes and a block of messages.
QByteArray translationFile(const char* context, const char* source, const QString& translation)
{
    enum : quint8 { End = 1, Translation = 3, SourceText = 6, Context = 7, Hashes = 0x42, Messages = 0x69 };
    QByteArray message;
    QDataStream m(&message, QIODevice::WriteOnly); // big-endian, as the format is
    m << quint8(Translation) << quint32(translation.size() * 2);
    for (const QChar c : translation)
        m << quint16(c.unicode());
    m << quint8(SourceText) << quint32(qstrlen(source));
    m.writeRawData(source, int(qstrlen(source)));
    m << quint8(Context) << quint32(qstrlen(context));
    m.writeRawData(context, int(qstrlen(context)));
    m << quint8(End);

    static const unsigned char kMagic[16]
        = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95, 0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.writeRawData(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    out << quint8(Hashes) << quint32(8) << sourceTextHash(source) << quint32(0);
    out << quint8(Messages) << quint32(message.size());
    out.writeRawData(message.constData(), int(message.size()));
    return file;
}

} // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void findsTheUsersLanguage_data();
    void findsTheUsersLanguage();
};

void QtTranslationsTest::findsTheUsersLanguage_data()
{
    QTest::addColumn<QStringList>("files"); // each "name=translation of Look in:"
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("lookIn"); // the file dialog's label
    QTest::newRow("the language's qtbase") << QStringList{"qtbase_es.qm=Buscar en:"} << "es_ES" << "Buscar en:";
    QTest::newRow("a region without a file of its own")
        << QStringList{"qtbase_es.qm=Buscar en:"} << "es_MX" << "Buscar en:";
    QTest::newRow("only the older catalogue") << QStringList{"qt_es.qm=Mirar en:"} << "es_ES" << "Mirar en:";
    QTest::newRow("qtbase before the older catalogue")
        << QStringList{"qt_es.qm=Mirar en:", "qtbase_es.qm=Buscar en:"} << "es_ES" << "Buscar en:";
    QTest::newRow("another language only") << QStringList{"qtbase_de.qm=Suchen in:"} << "es_ES" << "Look in:";
    QTest::newRow("no translation files") << QStringList{} << "de_DE" << "Look in:";
}

void QtTranslationsTest::findsTheUsersLanguage()
{
    QFETCH(QStringList, files);
    QFETCH(QString, locale);
    QFETCH(QString, lookIn);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString& file : files) {
        const QStringList parts = file.split(QLatin1Char('='));
        QFile out(folder.filePath(parts.at(0)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(translationFile("QFileDialog", "Look in:", parts.at(1)));
    }

    QTranslator* translator = installQtTranslations(*qApp, QLocale(locale), folder.path());
    const bool translated = lookIn != u"Look in:";
    QCOMPARE(translator != nullptr, translated);
    if (translator != nullptr)
        QCOMPARE(translator->parent(), qApp);
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), lookIn);
    }
    // A text the file has no message for stays English; and taken out, the translation is gone.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Detail View"), QStringLiteral("Detail View"));
    delete translator;
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

} // namespace quorvel

QTEST_MAIN(quorvel::QtTranslationsTest)
#include "QtTranslationsTest.moc"
