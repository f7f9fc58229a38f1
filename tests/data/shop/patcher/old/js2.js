// Carrello
function AggiungiRiga(thecode, theitem) {
				DettagliOrd=DettagliOrd+"Articolo: " + theitem + "   ";
				RiepilogoCliente=RiepilogoCliente+"<<4-carrello_articolo>>: " + theitem + "   ";
}
function Spese() {
			document.writeln('<tr BGCOLOR="'+sfondocarrello+'"><td colspan=4><FONT COLOR="<<1-colore0>>" FACE="Arial,Helvetica" SIZE=-1>' + "<<4-carrello_iva_spedizione>>" + '</FONT></td><td align=right nowrap><INPUT type="text" name="TXivaspese" SIZE="'+lungtesto+'" value="'+valuta+testocasella+'" onFocus="document.Ordine.TXspese.blur()" class="txtplain"></td></tr>');
		if (document.Ordine.Maggiorenne.checked == false && obbl_magg == 1) {
			alert("<<4-maggiorenne>>");
		}
}
function Invia() {
			document.Ordine.Riepilogo.value=RiepilogoCliente;
			document.Ordine.submit();
}
