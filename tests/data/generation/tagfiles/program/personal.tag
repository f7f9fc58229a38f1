orphan line
<<5-common>>
program body
<<5-footer>>


first

second

  <<5-spaced>>
/ not a comment here
[nor a section]
