-- Record of sent files mxftp.mdb: one row per file uploaded by FTP, keyed by
-- host + "/" + remote folder + "/" + file name and looked up without regard to case.
CREATE TABLE file (
    nome                        TEXT(255) NOT NULL PRIMARY KEY COLLATE NOCASE,
    data                        DATETIME,
    peso                        LONG
);
