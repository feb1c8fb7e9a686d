<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>UiLanguageTest</name>
    <message>
        <source>in all three</source>
        <translation>來自程式</translation>
    </message>
</context>
</TS>
