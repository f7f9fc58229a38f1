function Aggiungi(thecode, theitem) {
				DettagliOrd=DettagliOrd+"Articolo: " + thecode + " " + theitem + "   ";
	self.location="cart<<1-IDlingua>>.php";
}