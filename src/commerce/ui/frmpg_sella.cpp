// frmPG_Sella: the Banca Sella gateway, its three security modes with their page lines and
// steps, and the values the merchant copies into the gateway's back office.
#include "commerce/ui/frmpg_p.h"

#include "generation/ui/frminfolingua.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace mx {

namespace {

// Builds the Sella form: the three radio buttons set m_mode, which decides which of the four
// optional steps show, how they are numbered and which addresses fill the response boxes. The
// mode's php lines are written back into m_altreRighe when valori runs.
class frmPGSella : public frmPG {
public:
    frmPGSella(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent) : frmPG(g, ctx, parent)
    {
        fisso(QStringLiteral("val"), QStringLiteral("242"));
        auto* modi = new QGroupBox(QStringLiteral("Modalità di sicurezza"), this);
        modi->setObjectName(QStringLiteral("Frame6"));
        auto* ml = new QVBoxLayout(modi);
        // Each lambda captures its own i, so button i always reports mode i. sellaModes() must
        // hold at least three entries.
        for (int i = 0; i < 3; ++i) {
            m_opt[i] = new QRadioButton(sellaModes()[i].caption, modi);
            m_opt[i]->setObjectName(QStringLiteral("optMetodo_%1").arg(i));
            ml->addWidget(m_opt[i]);
            // clicked fires only on a user click, not on setChecked, so Form_LoadSella calls
            // optMetodo_Click itself after checking the loaded mode.
            connect(m_opt[i], &QRadioButton::clicked, this, [this, i] { optMetodo_Click(i); });
        }
        corpo()->addWidget(modi);

        auto* conf = new QGroupBox(QStringLiteral("Configurazione"), this);
        conf->setObjectName(QStringLiteral("fraConf"));
        // m_steps holds the merchant code row first, then the four optional widgets in the fixed
        // order TID, password, languages, crypt note.
        m_steps = new QVBoxLayout(conf);
        auto* first = new QGridLayout;
        auto* step1 = new QLabel(QStringLiteral("1."), conf);
        step1->setObjectName(QStringLiteral("lblStep"));
        first->addWidget(step1, 0, 0);
        first->addWidget(new QLabel(QStringLiteral("Codice esercente:"), conf), 0, 1);
        m_login = new QLineEdit(conf);
        m_login->setObjectName(QStringLiteral("txtLogin"));
        first->addWidget(m_login, 0, 2);
        first->setColumnStretch(2, 1);
        m_steps->addLayout(first);

        QHBoxLayout* row = nullptr;
        // passo hands back the frame and fills m_lblTID and row through its out-parameters. row is
        // overwritten by each later passo call, so a step's controls must be added before the next
        // step is built.
        m_fraTID = passo(conf, "fraTID", "lblStepTID", QStringLiteral("Terminal ID (tid):"), &m_lblTID, &row);
        m_tid = new QLineEdit(m_fraTID);
        m_tid->setObjectName(QStringLiteral("txtTID"));
        row->addWidget(m_tid, 1);
        // The TID step is always "2." because only mode 2 shows it, and it comes right after the
        // merchant code.
        m_lblTID->setText(QStringLiteral("2."));

        m_fraPwd = passo(conf, "fraPwd", "lblStepPwd", QStringLiteral("Password:"), &m_lblPwd, &row);
        auto* pwd = new QPushButton(QStringLiteral("Aggiorna file password..."), m_fraPwd);
        pwd->setObjectName(QStringLiteral("cmdPwd"));
        // Disabled when the context gives no apriOTP. The lambda checks it again before calling.
        pwd->setEnabled(bool(m_ctx.apriOTP));
        connect(pwd, &QPushButton::clicked, this, [this] {
            if (m_ctx.apriOTP)
                m_ctx.apriOTP(this);
        });
        row->addWidget(pwd);
        row->addStretch();
        // The note goes into the frame's vertical layout, so it sits under the step's row rather
        // than beside it.
        m_fraPwd->layout()->addWidget(nota(QStringLiteral("(le password devono obbligatoriamente essere caricate con questo "
                                                          "software; il trasferimento con un client FTP esterno potrebbe "
                                                          "non funzionare a causa dei permessi sui file)"),
                                           m_fraPwd));

        m_fraLingua = passo(conf, "fraLingua", "lblStepLingua", QStringLiteral("Lingue:"), &m_lblLingua, &row);
        m_lan = new QCheckBox(QStringLiteral("Invia dati lingua"), m_fraLingua);
        m_lan->setObjectName(QStringLiteral("chkLan"));
        auto* lingua = new QPushButton(m_fraLingua);
        lingua->setObjectName(QStringLiteral("cmdLingua"));
        lingua->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
        lingua->setToolTip(QStringLiteral("Informazioni sulle lingue"));
        connect(lingua, &QPushButton::clicked, this, [this] {
            frmInfoLingua info(this);
            info.exec();
        });
        row->addWidget(m_lan);
        row->addWidget(lingua);
        row->addStretch();
        auto* avviso = new QHBoxLayout;
        auto* icon = new QLabel(m_fraLingua);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
        avviso->addWidget(icon, 0, Qt::AlignTop);
        avviso->addWidget(nota(QStringLiteral("Spuntare questa casella solo se il proprio profilo esercente prevede la "
                                              "possibilità di scegliere la lingua delle pagine di risposta. In caso "
                                              "contrario (o in dubbio) lasciare la casella deselezionata, altrimenti il "
                                              "sistema non accetterà le chiamate di pagamento (vedi note)."),
                               m_fraLingua), 1);
        // The cast relies on passo having given every step frame a QVBoxLayout.
        static_cast<QVBoxLayout*>(m_fraLingua->layout())->addLayout(avviso);

        m_crypt = nota(QStringLiteral("Se si sceglie di usare la modalità \"GestPayCrypt\", il proprio provider dovrà "
                                      "necessariamente installare sul server un componente COM (server NT) o una classe "
                                      "Java (server Unix) forniti da Banca Sella."),
                       conf);
        m_crypt->setObjectName(QStringLiteral("lblCrypt"));
        // All four start hidden; optMetodo_Click decides which of them show.
        for (QWidget* w : {static_cast<QWidget*>(m_fraTID), static_cast<QWidget*>(m_fraPwd),
                           static_cast<QWidget*>(m_fraLingua), static_cast<QWidget*>(m_crypt)}) {
            m_steps->addWidget(w);
            w->hide();
        }
        corpo()->addWidget(conf);

        auto* label3 = nota(QStringLiteral("Per completare la configurazione di Banca Sella è necessario inserire i seguenti "
                                           "valori nelle schermate di configurazione del Back Office di Gestpay:"));
        label3->setObjectName(QStringLiteral("Label3"));
        corpo()->addWidget(label3);
        auto* ip = new QGroupBox(QStringLiteral("Configurazione - Indirizzi IP"), this);
        ip->setObjectName(QStringLiteral("Frame2"));
        auto* il = new QVBoxLayout(ip);
        m_ip = copia(ip, QStringLiteral("txtIP"));
        m_ip->setText(QStringLiteral("(inserire l'indirizzo IP del proprio negozio)"));
        il->addWidget(m_ip);
        corpo()->addWidget(ip);
        auto* ris = new QGroupBox(QStringLiteral("Configurazione - Risposte:"), this);
        ris->setObjectName(QStringLiteral("Frame3"));
        auto* rl = new QGridLayout(ris);
        const char* labels[] = {"E-mail informazioni:", "E-mail per risposta positiva:", "E-mail per risposta negativa:",
                                "URL per risposta positiva:", "URL per risposta negativa:", "URL Server to Server:"};
        for (int i = 0; i < 6; ++i) {
            auto* l = new QLabel(QString::fromUtf8(labels[i]), ris);
            l->setObjectName(QStringLiteral("Label4_%1").arg(i));
            m_ris[i] = copia(ris, QStringLiteral("txtRis_%1").arg(i));
            // The labels and boxes fill two columns of three pairs: label row (i % 3) * 2, box row
            // one below, column i / 3. For example, i = 4 puts its label at row 2 and its box at
            // row 3 of column 1, under the positive URL pair.
            rl->addWidget(l, (i % 3) * 2, i / 3);
            rl->addWidget(m_ris[i], (i % 3) * 2 + 1, i / 3);
        }
        corpo()->addWidget(ris);
        setMinimumWidth(720);
    }

    // The host replaces the IP placeholder only when sellaHostIsAddress accepts it. Boxes 0 to 2
    // all get the order e-mail, or become empty without one. optMetodo_Click then fills boxes 3 to
    // 5 and the steps for the loaded mode.
    void Form_LoadSella()
    {
        if (m_ctx.host && sellaHostIsAddress(m_ctx.host()))
            m_ip->setText(m_ctx.host());
        m_mode = sellaModeFrom(m_altreRighe);
        // Indexes m_opt directly, so sellaModeFrom must give 0, 1 or 2.
        m_opt[m_mode]->setChecked(true);
        const QString email = m_ctx.emailOrdini ? m_ctx.emailOrdini() : QString();
        for (int i = 0; i < 3; ++i)
            m_ris[i]->setText(email);
        optMetodo_Click(m_mode);
    }

protected:
    // Only the keys mid, lan and tid reach a control; any other key is ignored. The language box
    // is checked only when the value is exactly "idlan=1".
    void applica(const QString& key, const QString& value) override
    {
        if (key == QLatin1String("mid"))
            m_login->setText(value);
        else if (key == QLatin1String("lan"))
            m_lan->setChecked(value == QLatin1String("idlan=1"));
        else if (key == QLatin1String("tid"))
            m_tid->setText(value);
    }
    // After a read, an empty TID becomes "1". Form_LoadSella runs in both cases.
    void dopo(bool read) override
    {
        if (read && m_tid->text().isEmpty())
            m_tid->setText(QStringLiteral("1"));
        Form_LoadSella();
    }
    // m_altreRighe is rebuilt from the chosen mode before the base's valori is called.
    // scriptsGiven is always set, but the scripts are replaced only when the mode has a script;
    // otherwise they stay as the base returned them.
    GatewaySave valori() override
    {
        const SellaMode& mode = sellaModes()[m_mode];
        m_altreRighe = confLine(QStringLiteral("php(default)"), mode.phpDefault) + confLine(QStringLiteral("php"), mode.php);
        GatewaySave s = frmPG::valori();
        s.scriptsGiven = true;
        if (!mode.script.isEmpty())
            s.scripts = {mode.script};
        return s;
    }
    // Mirrors applica: lan gives "idlan=1" or an empty string, and every key other than mid and
    // lan returns the trimmed TID.
    QString valore(const QString& key) const override
    {
        if (key == QLatin1String("mid"))
            return m_login->text();
        if (key == QLatin1String("lan"))
            return m_lan->isChecked() ? QStringLiteral("idlan=1") : QString();
        return m_tid->text().trimmed(); // tid
    }

private:
    // A step: its number, its label and a row for its controls; what follows goes under them.
    QWidget* passo(QWidget* parent, const char* frame, const char* step, const QString& label, QLabel** stepLabel,
                   QHBoxLayout** row)
    {
        // The frame has no margins, so a step lines up with the merchant code row above it.
        auto* box = new QWidget(parent);
        box->setObjectName(QLatin1String(frame));
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        *row = new QHBoxLayout;
        *stepLabel = new QLabel(box);
        (*stepLabel)->setObjectName(QLatin1String(step));
        (*row)->addWidget(*stepLabel);
        (*row)->addWidget(new QLabel(label, box));
        v->addLayout(*row);
        return box;
    }
    QLineEdit* copia(QWidget* parent, const QString& name)
    {
        auto* box = new QLineEdit(parent);
        box->setObjectName(name);
        // The box takes the button face as its base colour, marking it as a value to copy rather
        // than a setting.
        QPalette p = box->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        box->setPalette(p);
        return box;
    }
    // The mode's addresses and steps, in the order the mode numbers them.
    void optMetodo_Click(int index)
    {
        // Set first so that valori saves the mode clicked last.
        m_mode = index;
        // Without a siteURL the addresses are built from an empty string.
        const SellaAddresses a = sellaAddresses(index, m_ctx.siteURL ? m_ctx.siteURL() : QString());
        // Only boxes 3 to 5 change here; boxes 0 to 2 keep the e-mail set by Form_LoadSella.
        m_ris[5]->setText(a.s2s);
        m_ris[3]->setText(a.ok);
        m_ris[4]->setText(a.err);
        // The steps stand in one order in every mode; each mode shows some of them.
        QList<QWidget*> shown;
        // Numbering by mode: mode 0 shows languages as "2." plus the unnumbered crypt note; mode 1
        // shows password "2." and languages "3."; mode 2 shows TID "2." and password "3.".
        if (index == 0) {
            shown = {m_fraLingua, m_crypt};
            m_lblLingua->setText(QStringLiteral("2."));
        } else if (index == 1) {
            shown = {m_fraPwd, m_fraLingua};
            m_lblPwd->setText(QStringLiteral("2."));
            m_lblLingua->setText(QStringLiteral("3."));
        } else {
            shown = {m_fraTID, m_fraPwd};
            m_lblPwd->setText(QStringLiteral("3."));
        }
        for (QWidget* w : {static_cast<QWidget*>(m_fraTID), static_cast<QWidget*>(m_fraPwd),
                           static_cast<QWidget*>(m_fraLingua), static_cast<QWidget*>(m_crypt)})
            w->setVisible(shown.contains(w));
        // The window takes the size of the mode's layout once the shown steps have their sizes.
        if (isVisible())
            QTimer::singleShot(0, this, [this] { adattaAltezza(); });
    }

    QRadioButton* m_opt[3];
    QVBoxLayout* m_steps;
    QLineEdit* m_login;
    QLineEdit* m_tid;
    QCheckBox* m_lan;
    QWidget* m_fraTID;
    QWidget* m_fraPwd;
    QWidget* m_fraLingua;
    QLabel* m_lblTID;
    QLabel* m_lblPwd;
    QLabel* m_lblLingua;
    QLabel* m_crypt;
    QLineEdit* m_ip;
    QLineEdit* m_ris[6];
    // Mode 2 holds until Form_LoadSella reads the stored mode.
    int m_mode = 2;
};

} // namespace

// Hands the Sella form back to the factory as a frmPG.
std::unique_ptr<frmPG> creaSella(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent)
{
    return std::unique_ptr<frmPG>(new frmPGSella(g, ctx, parent));
}

} // namespace mx
