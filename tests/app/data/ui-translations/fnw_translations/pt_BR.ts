<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>UiLanguageTest</name>
    <message>
        <source>in all three</source>
        <translation>from the framework</translation>
    </message>
    <message>
        <source>in Qt and the framework</source>
        <translation>from the framework</translation>
    </message>
</context>
</TS>
