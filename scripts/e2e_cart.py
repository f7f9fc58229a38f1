#!/usr/bin/env python3
"""Adds two products to the cart of a served shop in headless Chromium, as a shopper clicks,
and saves the cart page (its text and a screenshot). Talks the DevTools protocol over a
websocket with the standard library only.

    e2e_cart.py [--option=TEXT] [--quantity=N] [--pages=P1,P2] [--order=PAGE] [--cart=PAGE]
                [--choose=COUNTRY/METHOD [--back=COUNTRY/METHOD | --back-button=COUNTRY/METHOD]]
                [--forge-cookies]
                BASE_URL OUTDIR [NAME [METHOD]]   e.g. http://127.0.0.1:8000/mxpub_1 build/e2e_browser
Prints the cart's text; exit status 0 when both products are in it. With NAME the cart is then
ordered through the order page's form, as the customer NAME Rossi fills it in; the page the
order ends on follows the cart's text (its screenshot is order_sent.png): the thank-you page of
the chosen method, or the order script's own page; the status also asks for it. Its document is
saved as order_sent.html, and what the customer confirmed on the order page (its lines and its
total, as the form sends them) as order_confirmed.json. METHOD, the text of a payment method of
the order page's list, is chosen there before the form is sent (the preselected one otherwise).
With --option=TEXT each product's option lists are set, before its click, to their first value
whose text begins with TEXT. With --quantity=N each product is added N times at once (its
quantity box set to N). With --pages=P1,P2 the first product is the first one of page P1 and
the second the second one of page P2 (both of cat002.php otherwise), so that the cart may hold
lines from the pages of two languages; --order=PAGE orders through that order page (order.php
otherwise; the cart page of its language is shown before, or with --cart=PAGE that one). With
--choose the customer chooses the country and the payment method (by their texts, either may be
left empty) in the cart page's lists, then opens the order page; with --back too he chooses
there again, goes back to the cart by the order page's link and on to the order by the cart's
(--back-button: back by the browser's Back button).
What each of these pages shows after each step (its lists' choices and its total) is saved in
choices.json, with screenshots (cart_chosen.png, order_opened.png, cart_back.png). With
--forge-cookies the thank-you
page is loaded again with the cookies Mxprime_totale and Mxprime_ordine set to a forged amount
and code before its document is saved.
"""
import base64, json, os, socket, struct, subprocess, sys, tempfile, time, urllib.request

# Every wait below is for a condition, polled; this is only how long a loaded machine may take
# before the wait counts as failed (each Chromium call of e2e_browser.sh has the same).
PATIENCE = 60


def option(name, default=""):
    return next((a[len(name) + 1:] for a in sys.argv[1:] if a.startswith(name + "=")), default)


choice = option("--option")
quantity = option("--quantity")
product_pages = option("--pages", "cat002.php,cat002.php").split(",")
order_page = option("--order", "order.php")
cart_page = option("--cart", order_page.replace("order", "cart", 1))
chosen = option("--choose")
back = option("--back")
back_button = option("--back-button")
forge = "--forge-cookies" in sys.argv[1:]
args = [a for a in sys.argv[1:] if not a.startswith("--")]
base, out = args[0], args[1]
customer = args[2] if len(args) > 2 else None
method = args[3] if len(args) > 3 else None
profile = tempfile.mkdtemp(prefix="mx_chromium_")
sock = socket.socket(); sock.bind(("127.0.0.1", 0)); port = sock.getsockname()[1]; sock.close()
chrome = subprocess.Popen(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--window-size=1280,1400",
                           f"--remote-debugging-port={port}", f"--user-data-dir={profile}", "about:blank"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Tab:
    def __init__(self, ws_url):
        host, path = ws_url[len("ws://"):].split("/", 1)
        h, p = host.split(":")
        self.s = socket.create_connection((h, int(p)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.s.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        resp = b""
        while b"\r\n\r\n" not in resp:
            resp += self.s.recv(1)
        self.n = 0

    def _recv_exact(self, n):
        b = b""
        while len(b) < n:
            chunk = self.s.recv(n - len(b))
            if not chunk:
                raise EOFError
            b += chunk
        return b

    def _frame(self):
        h = self._recv_exact(2)
        n = h[1] & 0x7F
        if n == 126:
            n = struct.unpack(">H", self._recv_exact(2))[0]
        elif n == 127:
            n = struct.unpack(">Q", self._recv_exact(8))[0]
        return h[0] & 0x0F, self._recv_exact(n)

    def call(self, method, **params):
        self.n += 1
        data = json.dumps({"id": self.n, "method": method, "params": params}).encode()
        mask = os.urandom(4)
        head = bytes([0x81])
        head += bytes([0x80 | len(data)]) if len(data) < 126 else (bytes([0x80 | 126]) + struct.pack(">H", len(data)) if len(data) < 65536 else bytes([0x80 | 127]) + struct.pack(">Q", len(data)))
        self.s.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
        while True:
            op, payload = self._frame()
            if op != 1:
                continue
            msg = json.loads(payload)
            if msg.get("id") == self.n:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def js(self, expr):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True, awaitPromise=True)
        return r.get("result", {}).get("value")

    def wait(self, expr, what):
        """Polls expr until it is true; a page between two documents counts as not yet."""
        end = time.monotonic() + PATIENCE
        while time.monotonic() < end:
            try:
                if self.js(expr):
                    return
            except RuntimeError:
                pass
            time.sleep(0.1)
        raise RuntimeError(what)

    def go(self, url):
        """Loads url, also when it is the page shown: the wait is for a document of its own."""
        self.js("window.mxOld = true")
        self.call("Page.navigate", url=url)
        self.wait(f"!window.mxOld && document.readyState == 'complete' && location.href == {json.dumps(url)}",
                  "page did not load: " + url)


def screenshot(tab, name):
    shot = tab.call("Page.captureScreenshot", format="png")
    with open(os.path.join(out, name + ".png"), "wb") as f:
        f.write(base64.b64decode(shot["data"]))


def shown(tab, name=None):
    """What the page shows: its name, the texts chosen in its country and payment lists and the
    first line of its total."""
    if name:
        screenshot(tab, name)
    return tab.js("""(() => { const t = (n) => { const s = document.getElementsByName(n)[0];
            return s && s.selectedIndex >= 0 ? s.options[s.selectedIndex].text : null; };
        const total = document.querySelector('#mxTotali tr.totale td.numero');
        return {pagina: location.pathname.split('/').pop(), paese: t('LSStato'), metodo: t('Pagamento'),
                totale: total ? total.innerText.split('\\n')[0] : null}; })()""")


def choose(tab, choice, name=None):
    """Chooses COUNTRY/METHOD in the page's lists as a click does (its change event)."""
    missing = tab.js(f"""(() => {{ const c = {json.dumps(choice.split("/", 1))}, missing = [];
        window.alert = (t) => {{ window.mxAlert = t; }};
        ["LSStato", "Pagamento"].forEach((n, i) => {{ const s = document.getElementsByName(n)[0];
            if (!c[i]) return;
            const at = s ? [...s.options].findIndex(o => o.text == c[i]) : -1;
            if (at < 0) {{ missing.push(c[i]); return; }}
            s.selectedIndex = at;
            s.dispatchEvent(new Event("change")); }});
        return missing; }})()""")
    if missing:
        raise RuntimeError(f"{tab.js('location.pathname')} does not offer {missing}")
    return shown(tab, name)


def follow(tab, link):
    """Clicks the page's link and waits for the page it leads to."""
    target = tab.js(f"window.mxOld = true; window.alert = (t) => {{ window.mxAlert = t; }};"
                    f"document.querySelector({json.dumps(link)}).href")
    tab.js(f"document.querySelector({json.dumps(link)}).click()")
    tab.wait(f"!window.mxOld && document.readyState == 'complete' && location.href == {json.dumps(target)}",
             "the link did not lead to " + target)


status = 1
try:
    ws = None
    end = time.monotonic() + PATIENCE
    while ws is None and time.monotonic() < end:
        try:
            pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
            ws = next(p["webSocketDebuggerUrl"] for p in pages if p.get("type") == "page")
        except Exception:
            time.sleep(0.1)
    if ws is None:
        raise RuntimeError("chromium did not start")
    tab = Tab(ws)
    tab.call("Page.enable")
    # The shopper's clicks: the k-th product of the k-th page, one after the other, the question
    # after each answered "stay". A click runs its javascript: link later, and the link ends by
    # reloading the page: the next step waits for the reloaded page holding one more cart line,
    # as a navigation begun before would be overtaken by the reload (or cut the link short).
    added = 0
    for k in range(2):
        if k == 0 or product_pages[k] != product_pages[k - 1]:
            tab.go(base + "/" + product_pages[k])
        found = tab.js(f"""(() => {{ window.mxClicked = true; window.confirm = () => false;
            window.alert = (t) => {{ window.mxAlert = t; }};
            const choice = {json.dumps(choice)}, quantity = {json.dumps(quantity)};
            if (quantity) for (const q of document.querySelectorAll('input[name^=qt]')) q.value = quantity;
            for (const s of (choice ? document.querySelectorAll('select') : []))
                for (let i = 0; i < s.options.length; i++)
                    if (s.options[i].text.startsWith(choice)) {{ s.selectedIndex = i; break; }}
            const b = [...document.querySelectorAll('a,input[type=button],button,input[type=submit]')]
                      .filter(e => /aggiungi al carrello|add to cart/i.test(e.value || e.textContent));
            if (b.length > {k}) b[{k}].click();
            return b.length; }})()""")
        if found <= k:
            break
        added = k + 1
        tab.wait(f"""!window.mxClicked && document.readyState == 'complete'
                     && typeof LeggiCarrello == 'function' && LeggiCarrello().length == {k + 1}""",
                 f"click {k + 1}: the page was not reloaded with {k + 1} cart lines")
    tab.go(base + "/" + cart_page)
    text = tab.js("document.body.innerText")
    lines = tab.js("LeggiCarrello().map(r => r.testo)") or []
    screenshot(tab, "cart_two_products")
    with open(os.path.join(out, "cart_two_products.txt"), "w") as f:
        f.write(text)
    print(text)
    ok = added == 2 and len(lines) == 2 and all(t in text for t in lines)
    if not ok:
        print(f"FAIL: {added} products added; the cart shows {lines}", file=sys.stderr)
    if ok and chosen:
        steps = [choose(tab, chosen, "cart_chosen")]
        tab.go(base + "/" + order_page)
        steps.append(shown(tab, "order_opened"))
        if back or back_button:
            steps.append(choose(tab, back or back_button))
            if back:
                follow(tab, "p.azioni a[href*=cart]")
            else:
                # The page before in the history; a page the browser keeps in its memory is not
                # loaded again, so the wait is for the address alone.
                cart_url = base + "/" + cart_page
                tab.js("history.back()")
                tab.wait(f"document.readyState == 'complete' && location.href == {json.dumps(cart_url)}",
                         "the Back button did not lead to " + cart_url)
            steps.append(shown(tab, "cart_back"))
            follow(tab, "p.azioni a.primario")
            steps.append(shown(tab))
        with open(os.path.join(out, "choices.json"), "w") as f:
            json.dump(steps, f)
    if ok and customer:
        # The order form filled in and sent; its check runs as on a click of the send button.
        tab.go(base + "/" + order_page)
        fields = {"Nome": customer, "Cognome": "Rossi", "Indirizzo": "Via Roma 1", "CAP": "37100", "Citta": "Verona",
                  "email": customer.lower() + "@example.it"}
        tab.js(f"""(() => {{ window.alert = (t) => {{ window.mxAlert = t; }};
            const f = document.forms.Ordine, v = {json.dumps(fields)}, m = {json.dumps(method)};
            const p = CampoPagina("Pagamento");
            if (m !== null && p) {{ p.selectedIndex = [...p.options].findIndex(o => o.text == m); SpedPaese(); }}
            for (const k in v) f.elements[k].value = v[k];
            for (const k of ["Maggiorenne", "Privacy"]) if (f.elements[k]) f.elements[k].checked = true; }})()""")
        # What the customer confirms: the lines and total the page's check writes into the form.
        confirmed = tab.js("""(() => { const f = document.forms.Ordine; ControllaOrdine();
            return {dettaglio: f.Dettaglio.value, totale: f.Totale_Ordine.value, pagina: document.body.innerText}; })()""")
        with open(os.path.join(out, "order_confirmed.json"), "w") as f:
            json.dump(confirmed, f)
        tab.js("document.forms.Ordine.requestSubmit()")
        tab.wait("document.readyState == 'complete' && /(mxorder|thankyou)[^/]*$/.test(location.href)", "the order was not sent")
        if forge:
            # Cookies claiming another amount and code, as anyone can set them, then the page again.
            tab.js("document.cookie = 'Mxprime_totale=0.01; path=/'; document.cookie = 'Mxprime_ordine=FALSO; path=/';"
                   "window.mxOld = true;")
            tab.call("Page.reload")
            tab.wait("!window.mxOld && document.readyState == 'complete'", "the thank-you page was not loaded again")
        thanks = tab.js("document.body.innerText")
        screenshot(tab, "order_sent")
        print(thanks)
        print("page: " + tab.js("location.pathname"))
        with open(os.path.join(out, "order_sent.html"), "w") as f:
            f.write(tab.js("document.documentElement.outerHTML"))
        ok = "Grazie per il tuo ordine" in thanks or "Thank you for your order" in thanks
        if not ok:
            alert = tab.js("window.mxAlert || ''")
            print(f"FAIL: the order was not received: {alert}", file=sys.stderr)
    status = 0 if ok else 1
finally:
    chrome.terminate()
    chrome.wait(10)
sys.exit(status)
