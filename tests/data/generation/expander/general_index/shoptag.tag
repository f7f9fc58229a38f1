<<5-banner>>
<img src="banner.gif" alt="<<4-benvenuto>>">
