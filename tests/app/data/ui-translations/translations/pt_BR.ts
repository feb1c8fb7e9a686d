<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>UiLanguageTest</name>
    <message>
        <source>in all three</source>
        <translation>from the program</translation>
    </message>
</context>
</TS>
