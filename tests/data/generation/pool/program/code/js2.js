function Aggiungi(thecode, theitem) {
				DettagliOrd=DettagliOrd+"Articolo: " + theitem + "   ";
	self.location="cart.htm";
}