<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>UiLanguageTest</name>
    <message>
        <source>in all three</source>
        <translation>aus dem Programm</translation>
    </message>
</context>
</TS>
