<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>UiLanguageTest</name>
    <message>
        <source>in all three</source>
        <translation>from Qt</translation>
    </message>
    <message>
        <source>in Qt and the framework</source>
        <translation>from Qt</translation>
    </message>
    <message>
        <source>in Qt only</source>
        <translation>from Qt</translation>
    </message>
</context>
</TS>
