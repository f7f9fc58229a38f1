/*
 * Finds the database path of a Gestix edition. PercorsoDatabaseGX starts from the path in the
 * edition's settings. For the multi-company kind it reads the register into RegistroAziendeGX,
 * lets the company window choose, and maps the reply back to that company's path. Each failure
 * shows one warning through nonApribile and returns an empty string. ScegliDatabaseGX first turns
 * the edition chooser's reply into the kind and the application name.
 */
#include "import/gxdatabase.h"

#include "import/gxopzioni.h"
#include "platform/files.h"
#include "platform/interaction.h"

#include <limits>

namespace mx {

namespace {

void nonApribile(const QString& path)
{
    MsgBox(QStringLiteral("Il database \"") + path + QStringLiteral("\" non può essere aperto"), MsgIcon::Exclamation);
}

} // namespace

RegistroAziendeGX::RegistroAziendeGX(const QString& path)
    : m_nomi(ForeignDatabase::open(path)->readTable(QStringLiteral("Nomi")))
{
    // The fields the choice reads must be there.
    for (const char* f : { "ID", "nome", "path" })
        m_nomi.field(QString::fromLatin1(f));
}

QList<AziendaGX> RegistroAziendeGX::aziende() const
{
    QList<AziendaGX> list;
    for (qsizetype r = 0; r < m_nomi.rows.size(); ++r) {
        const Value id = m_nomi.value(r, QStringLiteral("ID"));
        // A non-numeric ID, or one outside the 32-bit range, is listed as 0; for example,
        // 5000000000 shows as 0.
        const qint64 n = id.isNumber() ? id.toInt() : 0;
        const bool in32 = n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
        list.append({ m_nomi.value(r, QStringLiteral("nome")).toString(), in32 ? qint32(n) : 0 });
    }
    return list;
}

std::optional<QString> RegistroAziendeGX::percorso(const QString& risposta) const
{
    bool ok = false;
    // The reply is the chosen ID as text, so " 12 " gives 12, and anything non-numeric gives
    // nullopt.
    const qint64 id = risposta.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    for (qsizetype r = 0; r < m_nomi.rows.size(); ++r)
        if (m_nomi.value(r, QStringLiteral("ID")) == Value(id))
            return m_nomi.value(r, QStringLiteral("path")).toString();
    return std::nullopt;
}

QString PercorsoDatabaseGX(int tipo, const QString& applicazione, SceltaAziendaGX& finestra)
{
    const QString path = pathReteGX(applicazione);
    if (path.isEmpty() || !fileExists(path)) {
        nonApribile(path);
        return QString();
    }
    if (tipo == 0)
        return path;
    if (tipo != 1)
        return QString();

    std::optional<RegistroAziendeGX> registro;
    try {
        registro.emplace(path);
    } catch (const std::exception&) {
        nonApribile(path);
        return QString();
    }
    const QString risposta = finestra.scegliAzienda(registro->aziende());
    // The window is unloaded before the reply is checked, so a cancel unloads it too.
    finestra.scaricaFinestra();
    if (risposta.isEmpty())
        return QString();
    const std::optional<QString> azienda = registro->percorso(risposta);
    if (!azienda) {
        nonApribile(path);
        return QString();
    }
    if (azienda->isEmpty() || !fileExists(*azienda)) {
        nonApribile(*azienda);
        return QString();
    }
    return *azienda;
}

QString ScegliDatabaseGX(const std::function<QString()>& scegliEdizione, SceltaAziendaGX& finestra)
{
    const std::optional<EdizioneGX> e = edizioneGX(scegliEdizione().trimmed());
    if (!e)
        return QString();
    return PercorsoDatabaseGX(e->multiazienda ? 1 : 0, e->applicazione, finestra);
}

} // namespace mx
