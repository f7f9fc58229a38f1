/*
 * Holds the fixed table of payment-method rows and the helpers for one method's security modes.
 * row turns the space-separated C strings of each entry into string lists, and every row gets the
 * same description template name. gatewayFamily builds the list once in a function-local static,
 * so the pointers that gatewayByWindow returns into it stay valid. The mode helpers choose a mode
 * index from the kept conf lines, derive the answer addresses from that index and check whether an
 * FTP host is a dotted IPv4 address.
 */
#include "commerce/gatewayfamily.h"

namespace mx {

namespace gatewayaddress {
const QString kBankpassProduzione = QStringLiteral("https://pagamenti.bankpass.example/bankpass/master/main?PAGE=MASTER");
const QString kBankpassProduzioneVecchio = QStringLiteral("https://www.bankpass.example/bankpass/master/main?PAGE=MASTER");
const QString kBankpassTest = QStringLiteral("http://test.bankpass.example/bankpass/master/main?PAGE=MASTER");
const QString kBankpassTestVecchio = QStringLiteral("http://prove.bankpass.example/bankpass/master/main?PAGE=MASTER");
const QString kBankpassPrefissoTest = QStringLiteral("http://test.bankpass.example/");
const QString kTelepayTest = QStringLiteral("http://telepay.example/tltest/index.html");
const QString kTelepayProduzione = QStringLiteral("https://telepay.example/tl/index.html");
const QString kSysPay = QStringLiteral("https://www.syspay.example/gateway/home.asp");
} // namespace gatewayaddress

namespace {

QStringList words(const char* text)
{
    // An empty text gives an empty list, not the one-element list holding an empty string that
    // split would return, so "" in a row means no keys.
    return text[0] ? QString::fromUtf8(text).split(QLatin1Char(' ')) : QStringList();
}

GatewayFamily row(int index, const char* button, const char* window, const char* folder, const char* caption,
                  const char* own, const char* skipped, const char* desc, const char* script, const char* scripts,
                  const char* secrets)
{
    // The arguments fill the struct's fields in declaration order, and the description template is
    // not a parameter: it is always "form.xpg".
    return {index, QString::fromUtf8(button), QString::fromUtf8(window), QString::fromUtf8(folder),
            QString::fromUtf8(caption), words(own), words(skipped), words(desc), words(script),
            QStringLiteral("form.xpg"), words(scripts), words(secrets)};
}

// Both constants hold the same seven keys in different orders. The first is the order in which
// keys are written to conf.ini, and the second is the order in which placeholders are filled. The
// two rows that use them share both.
const char* const kTlOwn = "mid val url java ss1 ss2 cod";
const char* const kTlFill = "mid val url ss1 ss2 java cod";

} // namespace

const QList<GatewayFamily>& gatewayFamily()
{
    // Each row's index equals its position in this list, 0..14.
    static const QList<GatewayFamily> rows {
        row(0, "Configura Telepay Light...", "frmPG_Telepay", "Telepay Light", "Mercatix - Configurazione Telepay Light",
            kTlOwn, "val java", kTlFill, kTlFill, "telepay tlurlms", "ss1 ss2"),
        row(1, "Configura Banca Sella...", "frmPG_Sella", "Banca Sella", "Mercatix - Configurazione Banca Sella",
            "mid val lan tid", "pwd val", "mid tid val lan", "mid", "", ""),
        row(2, "Configura Authorize.Net...", "frmPG_AuthorizeNet", "AuthorizeNet",
            "Mercatix - Configurazione Authorize.Net", "mid", "", "mid", "", "", ""),
        row(3, "Configura Planet Payment...", "frmPG_PlanetPayment", "Planet Payment",
            "Mercatix - Configurazione Planet Payment", "mid", "", "mid", "", "", ""),
        row(4, "Configura Contrassegno...", "frmPG_Contrassegno", "Contrassegno", "Mercatix - Configurazione Contrassegno",
            "info", "info", "info", "", "", ""),
        row(5, "Configura Pagamento anticipato...", "frmPG_Anticipato", "Pagamento anticipato",
            "Mercatix - Configurazione Pagamento anticipato", "info", "info", "info", "", "", ""),
        row(6, "Configura CILME...", "frmPG_Cilme", "Cilme", "Mercatix - Configurazione CILME",
            "mid val java alias newsys", "val java", "mid val java alias", "", "", ""),
        row(7, "Configura Cartafacile...", "frmPG_Cartafacile", "Cartafacile", "Mercatix - Configurazione Cartafacile",
            kTlOwn, "val java", kTlFill, kTlFill, "cartafacile cfurlms", "ss1 ss2"),
        row(8, "Configura Omnipay...", "frmPG_Omnipay", "Omnipay", "Mercatix - Configurazione Omnipay Prepagato",
            "sto key", "", "sto key", "sto key", "omniend", "key"),
        row(9, "Configura PayPal...", "frmPG_PayPal", "Paypal", "Mercatix - Configurazione PayPal", "mid val", "",
            "mid val", "", "", ""),
        row(10, "Configura Consorzio Triveneto Consortile...", "frmPG_Triveneto", "Consorzio Triveneto",
            "Mercatix - Configurazione Consorzio Triveneto modalità Consortile", "mid", "", "mid", "", "", ""),
        row(11, "Configura Shoplà...", "frmPG_Shopla", "Shopla", "Mercatix - Configurazione Shoplà (Secur@Light)", "mid",
            "", "mid", "", "", ""),
        row(12, "Configura Cariverona...", "frmPG_Cariverona", "Cariverona", "Mercatix - Configurazione Cariverona",
            "ncom ncto user pass segr", "", "ncom ncto user pass segr", "ncom ncto user pass segr", "cariverona",
            "pass segr"),
        row(13, "Configura Bankpass Web SanPaolo...", "frmPG_Bankpass", "Bankpass",
            "Mercatix - Configurazione Bankpass Web SanPaolo", "mid val url java ss1 ss2 con aut cod test", "val java",
            "mid val url ss1 ss2 con aut java cod", "mid val url ss1 ss2 con aut java cod", "bankpass bpurlms",
            "ss1 ss2"),
        row(14, "Configura SysPay...", "frmPG_SysPay", "SysPay", "Mercatix - Configurazione SysPay", "mid rec url dev", "",
            "mid rec url dev", "mid rec url dev", "syspay", ""),
    };
    return rows;
}

const GatewayFamily* gatewayByWindow(const QString& window)
{
    // Linear search with an exact, case-sensitive comparison; the first match wins.
    for (const GatewayFamily& g : gatewayFamily())
        if (g.window == window)
            return &g;
    return nullptr;
}

const QList<SellaMode>& sellaModes()
{
    static const QList<SellaMode> modes {
        {QStringLiteral("Crittografia (GestPayCrypt)"), QStringLiteral("gestpaycrypt"), QStringLiteral("s2scrypt"),
         QStringLiteral("s2scrypt")},
        {QStringLiteral("One Time Password (GestPayOTP)"), QStringLiteral("gestpayotp"), QStringLiteral("s2sotp"),
         QStringLiteral("s2sotp")},
        {QStringLiteral("Compatibile"), QStringLiteral("gestpaycomp"), QStringLiteral("s2scomp"), QString()},
    };
    return modes;
}

int sellaModeFrom(const QString& altreRighe)
{
    // Precedence: "gestpaycrypt" anywhere in the text gives 0, otherwise "gestpayotp" gives 1.
    // Text holding neither, empty text included, gives 2. contains is a plain substring test, so a
    // value that merely mentions a name also counts.
    if (altreRighe.contains(QStringLiteral("gestpaycrypt")))
        return 0;
    if (!altreRighe.contains(QStringLiteral("gestpayotp")))
        return 2;
    return 1;
}

SellaAddresses sellaAddresses(int mode, const QString& site)
{
    SellaAddresses a;
    // mode must be 0..2, because the index into sellaModes is not checked. For site "S" and mode 0
    // the addresses are s2s "S/s2scrypt.php", ok "S/s2scrypt.php?c=payok" and err "...?c=payerr".
    // Mode 2 leaves s2s empty and gives both answers one page.
    if (mode == 2) {
        a.ok = site + QStringLiteral("/s2scomp.php");
        a.err = a.ok;
        return a;
    }
    a.s2s = site + QStringLiteral("/") + sellaModes()[mode].script + QStringLiteral(".php");
    a.ok = a.s2s + QStringLiteral("?c=payok");
    a.err = a.s2s + QStringLiteral("?c=payerr");
    return a;
}

bool sellaHostIsAddress(const QString& host)
{
    // The window's own rule copies any host with three dots; only a dotted IPv4 address is one.
    const QStringList parts = host.split(QLatin1Char('.'));
    // There must be exactly four dot-separated parts. "1.2.3.4." splits into five and fails here,
    // while "1.2.3." splits into four with an empty last part, which is caught below.
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        // Each part has one to three characters and every one is an ASCII digit, so signs and
        // spaces are refused before toInt; leading zeros such as "010" pass.
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        // With at most three digits only the upper bound is left to check: "256" fails and "255"
        // passes.
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

} // namespace mx
