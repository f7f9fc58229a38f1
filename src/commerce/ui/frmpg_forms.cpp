// The windows whose settings are merchant codes (with PayPal's currency and CILME's system), the
// cash-on-delivery and prepayment texts, and the factory of all fifteen.
#include "commerce/ui/frmpg_p.h"

#include "commerce/placeholderfill.h"
#include "generation/textfuncs.h"
#include "platform/db/datasource.h"
#include "platform/numbers.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mx {

// Enables or disables the box and sets its background to the application's active Base colour when
// enabled, or its Button colour when disabled.
void abilita(QWidget* box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Active, enabled ? QPalette::Base : QPalette::Button));
    box->setPalette(p);
}

namespace {

// One field of a merchant-code window: its conf key, the control's object name and its caption,
// stored as UTF-8 literals.
struct Campo {
    const char* key;
    const char* control;
    const char* label;
};

// One merchant-code window: the family index it serves, its fields in display order, and the notes
// placed above and below the field grid.
struct Codici {
    int index;
    QList<Campo> campi;
    const char* notaSopra;
    const char* notaSotto;
};

// The table is built once, on the first call. creaCodici matches rows by family index, so an index
// routed to creaCodici but missing here, such as 6, gets the CILME window.
const QList<Codici>& codici()
{
    static const QList<Codici> rows {
        {2, {{"mid", "txtLogin", "Merchant ID:"}},
         "Inserire il Merchant ID (l'identificativo del merchant fornito da Authorize.Net).",
         "Authorize.Net supporta unicamente le transazioni in dollari americani (questa deve essere quindi la valuta "
         "principale del negozio)."},
        {3, {{"mid", "txtLogin", "Merchant ID:"}},
         "Inserire il Merchant ID (l'identificativo del merchant fornito da Planet Payment).",
         "La valuta delle transazioni sarà concordata con Planet Payment al momento di stipulare il contratto, e dovrà "
         "corrispondere alla valuta principale del negozio."},
        {10, {{"mid", "txtLogin", "Merchant ID:"}},
         "Questa interfaccia consente l'attivazione di Consorzio Triveneto nella cosiddetta \"modalità consortile\".",
         "Consorzio Triveneto supporta unicamente le transazioni in Euro (questa deve essere quindi la valuta "
         "principale del negozio)."},
        {11, {{"mid", "txtLogin", "Store ID:"}}, "Inserire lo Store ID (il numero del negozio fornito da Shoplà).",
         "Shoplà (Secur@Light) supporta unicamente le transazioni in Euro (questa deve essere quindi la valuta "
         "principale del negozio)."},
        {12,
         {{"ncom", "txtNCom", "Numero commerciante:"}, {"ncto", "txtNCto", "Numero conto:"}, {"user", "txtUser", "User ID:"},
          {"pass", "txtPass", "Password:"}, {"segr", "txtSegr", "Stringa segreta:"}},
         "Inserire i dati forniti da Cariverona (numero commerciante, user ID, password, numero conto, stringa "
         "segreta).",
         "Cariverona supporta unicamente le transazioni in Euro (questa deve essere quindi la valuta principale del "
         "negozio)."},
        {8, {{"sto", "txtLogin", "Codice merchant (Store ID):"}, {"key", "txtPwd", "Chiave segreta (Key):"}},
         "Inserire il codice del merchant (7 cifre) e la chiave segreta (16 caratteri) forniti da OmniPay:",
         "Per utilizzare Omnipay il proprio provider dovrà necessariamente installare sul server una dll (server NT) "
         "o una classe Java (server Unix) forniti da Omnitel"},
        {9, {{"mid", "txtLogin", "Merchant ID:"}},
         "Inserire il Merchant ID (l'identificativo del merchant fornito da PayPal) e la valuta della transazione.",
         "La valuta della transazione deve corrispondere alla valuta principale del negozio."},
    };
    return rows;
}

// A generic window with one campo per table field, so its load and save go entirely through the
// base box map by key.
class frmPGCodici : public frmPG {
public:
    frmPGCodici(const GatewayFamily& g, const Codici& c, const PGContesto& ctx, QWidget* parent)
        : frmPG(g, ctx, parent)
    {
        corpo()->addWidget(nota(QString::fromUtf8(c.notaSopra)));
        m_grid = new QGridLayout;
        // rowCount is read before each add, so the fields stack in table order, and PayPal's
        // currency row is added below them the same way.
        for (const Campo& f : c.campi)
            campo(m_grid, m_grid->rowCount(), QLatin1String(f.key), f.control, QString::fromUtf8(f.label));
        corpo()->addLayout(m_grid);
        corpo()->addWidget(nota(QString::fromUtf8(c.notaSotto)));
    }

protected:
    // The grid is protected so that PayPal can append its currency row under the codes.
    QGridLayout* m_grid;
};

// PayPal: the merchant code and the transaction's currency.
class frmPGPayPal : public frmPGCodici {
public:
    frmPGPayPal(const GatewayFamily& g, const Codici& c, const PGContesto& ctx, QWidget* parent)
        : frmPGCodici(g, c, ctx, parent)
    {
        m_cbo = new QComboBox(this);
        m_cbo->setObjectName(QStringLiteral("cboValuta"));
        for (const char* v : {"Dollaro americano", "Euro", "Sterlina", "Dollaro canadese", "Yen"})
            m_cbo->addItem(QString::fromUtf8(v));
        auto* label = new QLabel(QStringLiteral("Valuta transazione:"), this);
        label->setBuddy(m_cbo);
        const int row = m_grid->rowCount();
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(m_cbo, row, 1);
    }

protected:
    // The combo starts on its first currency, so a file without val saves USD.
    void inizio() override { m_cbo->setCurrentIndex(0); }
    void applica(const QString& key, const QString& value) override
    {
        if (key != QLatin1String("val"))
            return frmPGCodici::applica(key, value);
        // A code not in the list gives an indexOf of -1, which is clamped to 0. An unknown
        // currency therefore shows as the first item and is saved as USD.
        m_cbo->setCurrentIndex(qMax(0, int(kCodici.indexOf(value))));
    }
    // Every key reaching valore is taken as val: the code at the combo's index, or USD when
    // nothing is selected.
    QString valore(const QString& key) const override
    {
        Q_UNUSED(key);
        const int i = m_cbo->currentIndex();
        return i >= 0 && i < kCodici.size() ? kCodici[i] : kCodici[0];
    }

private:
    const QStringList kCodici {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("CAD"),
                               QStringLiteral("JPY")};
    QComboBox* m_cbo;
};

// CILME: the old system by sign, the new one by alias.
class frmPGCilme : public frmPG {
public:
    // CILME uses newsys to choose between the old system, keyed by mid (insegna), and the new one,
    // keyed by alias. Only the box of the chosen system is enabled.
    frmPGCilme(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent) : frmPG(g, ctx, parent)
    {
        fisso(QStringLiteral("val"), QStringLiteral("EUR"));
        fisso(QStringLiteral("java"), kJavaImporto);
        const char* captions[] = {"Vecchio sistema", "Nuovo sistema"};
        const char* notes[] = {
            "Selezionare questo sistema se il proprio negozio utilizza già l'interfaccia per Cilme senza il nuovo "
            "\"parametro alias\".",
            "Selezionare questo sistema se si è nuovi clienti di Cilme e la banca ha comunicato un \"parametro alias\"."};
        // The new system's button is added first, so it appears above the old one. Both buttons
        // have the dialog as parent, so Qt's auto-exclusivity keeps just one checked.
        for (int i : {1, 0}) {
            m_opt[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
            m_opt[i]->setObjectName(QStringLiteral("optSistema_%1").arg(i));
            corpo()->addWidget(m_opt[i]);
            corpo()->addWidget(nota(QString::fromUtf8(notes[i])));
            connect(m_opt[i], &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    optSistema_Click();
            });
        }
        auto* grid = new QGridLayout;
        m_login = campo(grid, 0, QStringLiteral("mid"), "txtLogin", QStringLiteral("Insegna:"));
        grid->addWidget(nota(QStringLiteral("Inserire l'insegna (l'identificativo del merchant fornito dalla banca).")), 1, 1);
        m_alias = campo(grid, 2, QStringLiteral("alias"), "txtAlias", QStringLiteral("Parametro alias:"));
        grid->addWidget(nota(QStringLiteral("Inserire il \"parametro alias\" fornito dalla banca.")), 3, 1);
        corpo()->addLayout(grid);
        // The old system is the default. optSistema_Click is also called directly, so the enabled
        // state of the boxes matches it before any load.
        m_opt[0]->setChecked(true);
        optSistema_Click();
    }

protected:
    void applica(const QString& key, const QString& value) override
    {
        // Any newsys whose number is not zero selects the new system: 1 selects new and 0 selects
        // old.
        if (key == QLatin1String("newsys"))
            m_opt[Val(value) != 0 ? 1 : 0]->setChecked(true);
        else
            frmPG::applica(key, value);
    }
    QString valore(const QString& key) const override
    {
        Q_UNUSED(key); // newsys
        return m_opt[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    // The description template follows the chosen system: newform.xpg for the new one and form.xpg
    // for the old one.
    GatewaySave valori() override
    {
        GatewaySave s = frmPG::valori();
        s.description = m_opt[1]->isChecked() ? QStringLiteral("newform.xpg") : QStringLiteral("form.xpg");
        return s;
    }

private:
    void optSistema_Click()
    {
        const bool nuovo = m_opt[1]->isChecked();
        abilita(m_login, !nuovo);
        abilita(m_alias, nuovo);
    }
    QRadioButton* m_opt[2];
    QLineEdit* m_login;
    QLineEdit* m_alias;
};

// Cash on delivery and prepayment: the information text of the editing language.
class frmPGInfo : public frmPG {
public:
    // Families 4 (contrassegno) and 5 (anticipato) share this window. Index 4 picks the
    // contrassegno column of generale and any other index the anticipato column.
    frmPGInfo(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent) : frmPG(g, ctx, parent)
    {
        const bool contrassegno = g.index == 4;
        m_colonna = contrassegno ? QStringLiteral("contrassegno") : QStringLiteral("anticipato");
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(contrassegno ? QStringLiteral("Testo informativo:")
                                              : QStringLiteral("Testo informativo (istruzioni per il pagamento):"),
                                 this);
        row->addWidget(label, 1);
        auto* img = new QLabel(this);
        img->setObjectName(QStringLiteral("imgMultilingua"));
        img->setPixmap(multilinguaPixmap());
        img->setToolTip(QStringLiteral("Impostazione multilingua"));
        row->addWidget(img);
        corpo()->addLayout(row);
        m_info = new QPlainTextEdit(this);
        m_info->setObjectName(QStringLiteral("txtInfo"));
        m_info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        label->setBuddy(m_info);
        corpo()->addWidget(m_info);
        corpo()->addWidget(nota(contrassegno
                                    ? QStringLiteral("Inserire opzionalmente un testo informativo, che sarà visualizzato "
                                                     "nella pagina di conferma dell'ordine.")
                                    : QStringLiteral("Inserire opzionalmente un testo informativo, contenente le "
                                                     "istruzioni per il pagamento, che sarà visualizzato nella pagina "
                                                     "di conferma dell'ordine.")));
    }

protected:
    void inizio() override
    {
        // The text is read from the generale record, not from conf.ini. A missing data source or a
        // null field gives an empty box, and CR LF is turned into LF for the editor.
        const Value v = m_ctx.dataGenerale ? m_ctx.dataGenerale->field(m_colonna) : Value();
        m_info->setPlainText(testo(v.isNull() ? QString() : v.toString()));
    }
    // The whole save set is replaced here. The text is stored into generale first, then handed to
    // the files under info in three forms: encoded for conf.ini, raw in values, and as HTML in
    // asIs. No other own key is written.
    GatewaySave valori() override
    {
        const QString text = crlf(m_info->toPlainText());
        if (m_ctx.dataGenerale) {
            // A record that refuses the text leaves generale as it was; the files are still written.
            if (!m_ctx.dataGenerale->setField(m_colonna, Value(text)) || !m_ctx.dataGenerale->updateRecord())
                m_ctx.dataGenerale->cancelUpdate();
        }
        GatewaySave s;
        s.altreRighe = m_altreRighe;
        s.own = {{QStringLiteral("info"), CodificaInfo(text)}};
        s.values.insert(QStringLiteral("info"), text);
        s.asIs.insert(QStringLiteral("info"), TestoHTML(text));
        return s;
    }

private:
    // The box holds LF line ends; the table, conf.ini and the description hold CR LF.
    static QString crlf(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
    // This is the inverse of crlf and is used only when loading.
    static QString testo(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
    QString m_colonna;
    QPlainTextEdit* m_info;
};

} // namespace

// The table is searched by family index. PayPal (9) gets its subclass, every other listed index
// gets the generic window, and any index not listed gets the CILME window.
std::unique_ptr<frmPG> creaCodici(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent)
{
    for (const Codici& c : codici())
        if (c.index == g.index)
            return g.index == 9 ? std::unique_ptr<frmPG>(new frmPGPayPal(g, c, ctx, parent))
                                : std::unique_ptr<frmPG>(new frmPGCodici(g, c, ctx, parent));
    return std::unique_ptr<frmPG>(new frmPGCilme(g, ctx, parent));
}

std::unique_ptr<frmPG> creaInfo(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent)
{
    return std::unique_ptr<frmPG>(new frmPGInfo(g, ctx, parent));
}

std::unique_ptr<frmPG> creaFinestraPG(int index, const PGContesto& ctx, QWidget* parent)
{
    // An index outside the family table returns null. Otherwise the index picks the window type;
    // for example, 7 builds the Telepay window, which shows the Cartafacile note because its index
    // is not 0.
    if (index < 0 || index >= gatewayFamily().size())
        return nullptr;
    const GatewayFamily& g = gatewayFamily()[index];
    switch (index) {
    case 0:
    case 7: return creaTelepay(g, ctx, parent);
    case 1: return creaSella(g, ctx, parent);
    case 4:
    case 5: return creaInfo(g, ctx, parent);
    case 13: return creaBankpass(g, ctx, parent);
    case 14: return creaSysPay(g, ctx, parent);
    default: return creaCodici(g, ctx, parent);
    }
}

} // namespace mx
