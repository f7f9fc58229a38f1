// Carrello
function AggiungiRiga(thecode, theitem) {
				DettagliOrd=DettagliOrd+"Articolo: " + thecode + " " + theitem + "   ";
				RiepilogoCliente=RiepilogoCliente+"<<4-carrello_articolo>>: " + thecode + " " + theitem + "   ";
}
function Spese() {
			document.writeln('<tr BGCOLOR="'+sfondocarrello+'"><td colspan=4><FONT COLOR="<<1-colore0>>" FACE="Arial,Helvetica" SIZE=-1>' + "<<4-carrello_iva_spedizione>>" + '</FONT></td><td align=right nowrap><INPUT type="text" name="TXivaspese" SIZE="'+lungtesto+'" value="'+valuta+testocasella+'" onFocus="document.Ordine.TXivaspese.blur()" class="txtplain"></td></tr>');
		if (obbl_magg == 1 && document.Ordine.Maggiorenne.checked == false) {
			alert("<<4-maggiorenne>>");
		}
}
function Invia() {
			if (ivadapagare != totiva && totiva == 0)  RiepilogoCliente = RiepilogoCliente.replace(new RegExp("<<4-carrello_iva>>:(\\s)*" + valuta + "[0-9]+(\\.|,)?[0-9]*(\\s)*(\\n)","g"),"<<4-carrello_iva>>:   " + valuta + alterError(0)+"\n");
			if (ivadapagare != totiva && totiva == 0)  RiepilogoCliente = RiepilogoCliente.replace(new RegExp("<<4-sconto>> \\(<<4-carrello_iva>>\\):(\\s)*-(\\s)*" + valuta + "[0-9]+(\\.|,)?[0-9]*(\\s)*(\\n)","g"),"");
			document.Ordine.Riepilogo.value=RiepilogoCliente;
			document.Ordine.submit();
}
