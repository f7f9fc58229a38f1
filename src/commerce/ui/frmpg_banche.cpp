// The windows of the gateways with bank scripts: Bankpass Web SanPaolo (its test mode and order
// code), Cartafacile and Telepay Light (one window built twice) and SysPay (its hidden values).
#include "commerce/ui/frmpg_p.h"

#include "platform/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace mx {

namespace {

using namespace gatewayaddress;

// The combo starts with no selection, so a con or aut key missing from the file leaves it empty.
// valore then saves an empty string instead of a mode.
QComboBox* immediataDifferita(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItem(QStringLiteral("Immediata"));
    box->addItem(QStringLiteral("Differita"));
    box->setCurrentIndex(-1);
    return box;
}

// Bankpass shows one url key as a test checkbox plus a test URL box. The order-code checkbox is
// disabled while the test URL itself carries the test prefix.
class frmPGBankpass : public frmPG {
public:
    frmPGBankpass(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent) : frmPG(g, ctx, parent)
    {
        // val and java are fixed. frmPG::valori takes them before any box or valore, so every save
        // writes these constants whatever the file held.
        fisso(QStringLiteral("val"), QStringLiteral("978"));
        fisso(QStringLiteral("java"), kJavaImporto);
        corpo()->addWidget(nota(QStringLiteral("Inserire l'ID Negozio e le chiavi segrete comunicate dalla banca; "
                                               "scegliere quindi il tipo di contabilizzazione e autorizzazione desiderate.")));
        auto* grid = new QGridLayout;
        // Only mid, ss1 and ss2 are plain boxes handled by the base. The keys url, test, con, aut
        // and cod are routed through applica and valore below.
        campo(grid, 0, QStringLiteral("mid"), "txtLogin", QStringLiteral("ID Negozio:"));
        campo(grid, 1, QStringLiteral("ss1"), "txtSS1", QStringLiteral("Chiave di avvio (50 caratteri):"));
        campo(grid, 2, QStringLiteral("ss2"), "txtSS2", QStringLiteral("Chiave di esito - API (50 caratteri):"));
        m_cont = immediataDifferita(this, "cboCont");
        m_aut = immediataDifferita(this, "cboAut");
        grid->addWidget(new QLabel(QStringLiteral("Contabilizzazione:"), this), 3, 0);
        grid->addWidget(m_cont, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("Autorizzazione:"), this), 4, 0);
        grid->addWidget(m_aut, 4, 1);
        corpo()->addLayout(grid);

        auto* frame = new QGroupBox(QStringLiteral("Modalità Test"), this);
        frame->setObjectName(QStringLiteral("Frame3"));
        auto* fl = new QGridLayout(frame);
        m_test = new QCheckBox(QStringLiteral("Usa il server di test"), frame);
        m_test->setObjectName(QStringLiteral("chkTest"));
        fl->addWidget(m_test, 0, 0, 1, 2);
        fl->addWidget(new QLabel(QStringLiteral("URL pagina di test:"), frame), 1, 0, 1, 2);
        m_url = new QLineEdit(frame);
        m_url->setObjectName(QStringLiteral("txtURL"));
        fl->addWidget(m_url, 2, 0, 1, 2);
        m_codice = new QCheckBox(frame);
        m_codice->setObjectName(QStringLiteral("chkCodice"));
        fl->addWidget(m_codice, 3, 0);
        fl->addWidget(new QLabel(QStringLiteral("Codice ordine preceduto da un testo"), frame), 3, 1);
        fl->addWidget(nota(QStringLiteral("(per effettuare test con codici univoci sul server di produzione)"), frame), 4, 0, 1, 2);
        fl->setColumnStretch(1, 1);
        corpo()->addWidget(frame);
        corpo()->addWidget(nota(QStringLiteral("La \"Modalità Test\" deve essere abilitata solo per effettuare i test "
                                               "necessari affinché la banca attivi il profilo esercente.")));
        // The URL box starts disabled. Toggling test enables or disables it and rechecks the
        // order-code box, and so does every edit of the URL.
        abilita(m_url, false);
        connect(m_test, &QCheckBox::toggled, this, [this](bool on) {
            abilita(m_url, on);
            regolaCodice();
        });
        connect(m_url, &QLineEdit::textChanged, this, [this] { regolaCodice(); });
    }

protected:
    void applica(const QString& key, const QString& value) override
    {
        if (key == QLatin1String("url")) {
            // A production address, current or old, only unchecks test and leaves the URL box as
            // it was. Any other value checks test and shows that value as the test URL.
            if (value == kBankpassProduzione || value == kBankpassProduzioneVecchio) {
                m_test->setChecked(false);
            } else {
                m_test->setChecked(true);
                m_url->setText(value);
            }
        } else if (key == QLatin1String("test")) {
            // test also writes the URL box, so when both url and test carry addresses, whichever
            // comes later in the file is the one shown.
            m_url->setText(value);
        } else if (key == QLatin1String("con") || key == QLatin1String("aut")) {
            (key == QLatin1String("con") ? m_cont : m_aut)->setCurrentIndex(value.left(1).toUpper() == QLatin1String("I") ? 0 : 1);
        } else if (key == QLatin1String("cod")) {
            m_codice->setChecked(value == QLatin1String("1"));
        } else {
            frmPG::applica(key, value);
        }
    }
    void dopo(bool) override
    {
        // An old test address left in the box after the load is swapped for the current one, so
        // the next save writes the new address.
        if (m_url->text() == kBankpassTestVecchio)
            m_url->setText(kBankpassTest);
    }
    QString valore(const QString& key) const override
    {
        // With test off, the current production address is saved whatever the URL box holds,
        // including an old production address read from the file.
        if (key == QLatin1String("url"))
            return m_test->isChecked() ? m_url->text() : kBankpassProduzione;
        if (key == QLatin1String("con") || key == QLatin1String("aut")) {
            const QComboBox* box = key == QLatin1String("con") ? m_cont : m_aut;
            return box->currentIndex() < 0 ? QString() : box->currentText().left(1).toUpper();
        }
        if (key == QLatin1String("cod"))
            return m_codice->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        // Any other key is taken as test, which saves the URL box's text even when test mode is
        // off.
        return m_url->text(); // test
    }
    GatewaySave valori() override
    {
        // cod is also put in values, and there it is 1 whenever the order-code box is disabled,
        // even if it is unchecked. For example, with test on and a URL containing the test prefix,
        // values gets 1 while the own cod from valore stays 0.
        GatewaySave s = frmPG::valori();
        s.values.insert(QStringLiteral("cod"),
                        m_codice->isChecked() || !m_codice->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"));
        return s;
    }

private:
    // The box is disabled exactly when test is checked and the URL contains kBankpassPrefissoTest.
    // Unchecking test, or removing the prefix from the URL, enables it again at once.
    void regolaCodice() { m_codice->setEnabled(!(m_test->isChecked() && m_url->text().contains(kBankpassPrefissoTest))); }
    QComboBox* m_cont;
    QComboBox* m_aut;
    QCheckBox* m_test;
    QCheckBox* m_codice;
    QLineEdit* m_url;
};

// Telepay and Cartafacile share this window. Family index 0 picks the Telepay wording of the
// encryption note, and any other index picks the Cartafacile one.
class frmPGTelepay : public frmPG {
public:
    frmPGTelepay(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent) : frmPG(g, ctx, parent)
    {
        // As in Bankpass, the currency and java values are fixed and written unchanged at each
        // save.
        fisso(QStringLiteral("val"), QStringLiteral("978"));
        fisso(QStringLiteral("java"), kJavaImporto);
        corpo()->addWidget(nota(QStringLiteral("Inserire il Merchant ID (l'identificativo del merchant fornito dalla banca).")));
        auto* grid = new QGridLayout;
        campo(grid, 0, QStringLiteral("mid"), "txtLogin", QStringLiteral("Merchant ID:"));
        corpo()->addLayout(grid);

        auto* cripto = new QGroupBox(QStringLiteral("Crittografia"), this);
        cripto->setObjectName(QStringLiteral("Frame2"));
        auto* cl = new QGridLayout(cripto);
        cl->addWidget(nota(QStringLiteral("Le stringhe segrete devono essere inserite se si utilizza la modalità "
                                          "crittografia; in caso contrario i campi devono essere lasciati vuoti."),
                           cripto), 0, 0, 1, 3);
        // The two secret boxes are kept only so Svuota can clear them both. As campo boxes they
        // load and save under ss1 and ss2 through the base map.
        m_ss1 = campo(cl, 1, QStringLiteral("ss1"), "txtSS1", QStringLiteral("Stringa segreta di avvio:"), cripto);
        m_ss2 = campo(cl, 2, QStringLiteral("ss2"), "txtSS2", QStringLiteral("Stringa segreta di esito:"), cripto);
        auto* svuota = new QPushButton(QStringLiteral("Svuota"), cripto);
        svuota->setObjectName(QStringLiteral("cmdSvuota"));
        cl->addWidget(svuota, 1, 2, 2, 1);
        cl->addWidget(nota(QStringLiteral("(Se si possiede una sola stringa segreta inserirla uguale in entrambi i campi)"),
                           cripto), 3, 0, 1, 3);
        connect(svuota, &QPushButton::clicked, this, [this] {
            m_ss1->clear();
            m_ss2->clear();
        });
        corpo()->addWidget(cripto);
        corpo()->addWidget(nota(g.index == 0
                                    ? QStringLiteral("La modalità crittografia deve essere attivata solo se esplicitamente "
                                                     "prevista dal contratto di attivazione di Telepay.")
                                    : QStringLiteral("La modalità crittografia deve essere attivata solo se esplicitamente "
                                                     "prevista dal contratto di attivazione di Cartafacile.")));

        auto* frame = new QGroupBox(QStringLiteral("Modalità Test"), this);
        frame->setObjectName(QStringLiteral("Frame3"));
        auto* fl = new QVBoxLayout(frame);
        m_test = new QCheckBox(QStringLiteral("Usa il server di test"), frame);
        m_test->setObjectName(QStringLiteral("chkTest"));
        m_codice = new QCheckBox(QStringLiteral("Codice ordine preceduto da un testo"), frame);
        m_codice->setObjectName(QStringLiteral("chkCodice"));
        fl->addWidget(m_test);
        fl->addWidget(m_codice);
        fl->addWidget(nota(QStringLiteral("(per effettuare test con codici univoci sul server di produzione)"), frame));
        corpo()->addWidget(frame);
        corpo()->addWidget(nota(QStringLiteral("La \"Modalità Test\" deve essere abilitata SOLO per effettuare i test "
                                               "necessari affinché la banca attivi il Merchant ID.")));
    }

protected:
    void applica(const QString& key, const QString& value) override
    {
        // The test box is checked only when url equals the Telepay test address exactly; any other
        // address, production or not, unchecks it.
        if (key == QLatin1String("url"))
            m_test->setChecked(value == kTelepayTest);
        else if (key == QLatin1String("cod"))
            m_codice->setChecked(value == QLatin1String("1"));
        else
            frmPG::applica(key, value);
    }
    QString valore(const QString& key) const override
    {
        // url is always saved as one of the two fixed addresses, so a custom address read from the
        // file is not kept. Every other key reaching valore is treated as cod.
        if (key == QLatin1String("url"))
            return m_test->isChecked() ? kTelepayTest : kTelepayProduzione;
        return m_codice->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); // cod
    }

private:
    QLineEdit* m_ss1;
    QLineEdit* m_ss2;
    QCheckBox* m_test;
    QCheckBox* m_codice;
};

// SysPay has the recurring-payment tristate plus two values the window never shows, url and dev,
// which are carried from the load to the save.
class frmPGSysPay : public frmPG {
public:
    frmPGSysPay(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent) : frmPG(g, ctx, parent)
    {
        corpo()->addWidget(nota(QStringLiteral("Inserire il Codice Esercente (l'identificativo dell'esercente fornito da SysPay):")));
        auto* grid = new QGridLayout;
        campo(grid, 0, QStringLiteral("mid"), "txtLogin", QStringLiteral("Codice Esercente:"));
        corpo()->addLayout(grid);
        m_rec = new QCheckBox(QStringLiteral("Pagamento ricorrente"), this);
        m_rec->setObjectName(QStringLiteral("chkRec"));
        // Tristate lets the stored states 0, 1 and 2 each map to their own check state and back
        // again in valore.
        m_rec->setTristate(true);
        corpo()->addWidget(m_rec);
        auto* warn = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
        warn->addWidget(icon);
        auto* attenzione = new QLabel(QStringLiteral("ATTENZIONE"), this);
        QFont bold = attenzione->font();
        bold.setBold(true);
        attenzione->setFont(bold);
        warn->addWidget(attenzione);
        warn->addWidget(nota(QStringLiteral("Selezionando questa casella l'importo totale dell'ordine sarà addebitato "
                                            "periodicamente al cliente")), 1);
        corpo()->addLayout(warn);
        corpo()->addWidget(nota(QStringLiteral("(La frequenza dei pagamenti ricorrenti andrà impostata nel pannello di "
                                               "controllo di SysPay)")));
    }

protected:
    void applica(const QString& key, const QString& value) override
    {
        if (key == QLatin1String("rec")) {
            // The leading number, made positive and rounded; a state the box does not have is
            // ignored (the load goes on, so the later keys are not lost at the next save).
            const double n = std::nearbyint(std::fabs(Val(value)));
            // A rounded value above 2 leaves the box in the state it already had.
            if (n <= 2)
                m_rec->setCheckState(n == 0 ? Qt::Unchecked : n == 1 ? Qt::Checked : Qt::PartiallyChecked);
        } else if (key == QLatin1String("url")) {
            // url and dev are kept only as strings, so they are written back exactly as read,
            // except that an empty url is replaced in dopo.
            m_url = value;
        } else if (key == QLatin1String("dev")) {
            m_dev = value;
        } else {
            frmPG::applica(key, value);
        }
    }
    void dopo(bool) override
    {
        // A file with no url, or an empty one, gets the default SysPay address written at the next
        // save.
        if (m_url.isEmpty())
            m_url = kSysPay;
    }
    QString valore(const QString& key) const override
    {
        if (key == QLatin1String("url"))
            return m_url;
        if (key == QLatin1String("dev"))
            return m_dev;
        // Any key other than url and dev is taken as rec: unchecked saves 0, checked saves 1 and
        // partly checked saves 2.
        const Qt::CheckState s = m_rec->checkState();
        return QString::number(s == Qt::Unchecked ? 0 : s == Qt::Checked ? 1 : 2);
    }

private:
    QCheckBox* m_rec;
    QString m_url, m_dev;
};

} // namespace

// Ownership passes to the caller. The window is built but not loaded, so Form_Load has not yet
// run.
std::unique_ptr<frmPG> creaBankpass(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent)
{
    return std::unique_ptr<frmPG>(new frmPGBankpass(g, ctx, parent));
}

std::unique_ptr<frmPG> creaTelepay(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent)
{
    return std::unique_ptr<frmPG>(new frmPGTelepay(g, ctx, parent));
}

std::unique_ptr<frmPG> creaSysPay(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent)
{
    return std::unique_ptr<frmPG>(new frmPGSysPay(g, ctx, parent));
}

} // namespace mx
