-- Tables of every project and template database.  The generator runs this
-- file first, then fills each table from the .tsv file of the same name.
CREATE TABLE Params (
  ID INTEGER PRIMARY KEY,
  Name TEXT NOT NULL,
  ShowName TEXT,
  CalcOrder INTEGER,
  ParamType INTEGER,
  HaveValueList BOOLEAN,
  Value REAL,
  Factor REAL,
  RoundUp INTEGER,
  Explain TEXT,
  GroupID INTEGER,
  GroupName TEXT,
  OrderID INTEGER
);
CREATE INDEX IX_Params_Name ON Params(Name);
CREATE TABLE ParamsValueList (
  ParamID INTEGER NOT NULL,
  ValueID INTEGER NOT NULL,
  Value REAL,
  PRIMARY KEY (ParamID, ValueID)
);
CREATE TABLE ProjectInfo (
  Name TEXT NOT NULL UNIQUE,
  Value1 TEXT,
  Value2 INTEGER
);
CREATE TABLE Sensitive (
  ID INTEGER PRIMARY KEY,
  Name TEXT,
  Checked BOOLEAN
);
CREATE TABLE SensitiveValues (
  ID INTEGER PRIMARY KEY,
  SensitiveID INTEGER,
  Value REAL,
  Checked BOOLEAN
);
CREATE TABLE SensitiveParam2 (
  SensitiveID INTEGER NOT NULL,
  ParamID INTEGER NOT NULL,
  ParamName TEXT,
  PRIMARY KEY (SensitiveID, ParamID)
);
CREATE TABLE SensitiveTarget (
  ID INTEGER PRIMARY KEY,
  Name TEXT,
  ShowName TEXT,
  Value REAL,
  Factor REAL,
  RoundUp INTEGER
);
CREATE TABLE SensitiveTargetResult (
  ID INTEGER PRIMARY KEY,
  SensitiveID INTEGER,
  SensitiveValueID INTEGER,
  Name TEXT,
  ShowName TEXT,
  Value REAL,
  Factor REAL,
  Roundup INTEGER
);
CREATE TABLE Scenario (
  Seq INTEGER NOT NULL,
  Name TEXT NOT NULL UNIQUE
);
CREATE TABLE ScenarioChange (
  Scenario TEXT NOT NULL,
  Seq INTEGER NOT NULL,
  Param TEXT NOT NULL,
  Kind INTEGER NOT NULL,
  Year INTEGER NOT NULL DEFAULT 0,
  Value REAL
);
