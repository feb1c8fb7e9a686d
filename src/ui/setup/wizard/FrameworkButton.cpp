/*
 * Builds a framework button from two constant tables keyed by id: one gives caption, icon and
 * variant label, the other a group's caption, icon and variant ids. The constructor picks the
 * table by whether the id is a group and creates the main button first, since the variant buttons
 * take their width from it. A plain button and a variant report a framework id through
 * frameworkSelected, while a group's main button only slides the variant panel. Show, style and
 * font events lead to fitCaption, which keeps the main button and its variants equally wide.
 */
#include "ui/setup/wizard/FrameworkButton.h"

#include "widgets/IconTools.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both tables read this prefix when they are first used, so neither may be needed by a static
// initialiser that can run before this one.
const QString s_iconPrefix = QStringLiteral(":fnw_icons/vx-frameworks/");
constexpr int s_buttonWidth = 110;
constexpr int s_buttonHeight = 100;

// Maps a framework id to three strings: caption, icon path and variant label. The positions
// matter, as createMainButton reads 0 and 1 and addVariant reads 2.
const QHash<QString, QStringList>& frameworkButtonInfo()
{
    static const QHash<QString, QStringList> table = [] {
        const struct
        {
            const char* id;
            const char* caption;
            const char* icon;
            const char* variant;
        } rows[] = {
            {"generic-json", "Generic\nJSON", "generic-json.svg", ""},
            {"generic-yaml", "Generic\nYAML", "generic-yaml.svg", ""},
            {"xliff", "Generic\nXLIFF", "generic-xliff.svg", ""},
            {"svelte-i18n", "Svelte\nsvelte-i18n", "svelte.svg", ""},
            {"react-refinement", "React", "react.svg", ""},
            {"i18next", "i18next", "i18next.svg", ""},
            {"arb", "Flutter\nARB", "flutter.svg", ""},
            {"vue-json", "vue-i18n\nJSON", "vue.svg", ""},
            {"resx", ".resx\nResource", "dot-net.svg", ""},
            {"rails-yaml", "Ruby on Rails\nYAML", "rails-yaml.svg", ""},
            {"gettext", "gettext\nPO files", "gettext.svg", ""},
            {"prop-files", "Java\u2122\n.properties", "prop-files.svg", "Latin-1 (Java)"},
            {"prop-files-utf8", "UTF-8\n.properties", "prop-files.svg", "UTF-8"},
            {"ngx-translate", "Angular\nngx-translate", "angular.svg", "ngx-translate"},
            {"ng-xliff", "Angular\nXLIFF", "angular.svg", "XLIFF"},
            {"angular-transloco", "Angular\nTransloco", "transloco.svg", "Transloco"},
            {"laravel", "Laravel\n(php files)", "laravel.svg", "php files"},
            {"laravel-json", "Laravel\n(json files)", "laravel.svg", "json files"},
            {"ember-yaml", "Ember\n(yaml files)", "ember.svg", "yaml files"},
            {"ember-json", "Ember\n(json files)", "ember.svg", "json files"},
            {"react-formatjs-extract", "React\n(formatjs extract)", "react.svg", "formatjs extract"},
            {"react-json", "React\n(json files)", "react.svg", "json files"},
        };
        QHash<QString, QStringList> result;
        for (const auto& row : rows) {
            // The row "arb" becomes {"Flutter\nARB", ":fnw_icons/vx-frameworks/flutter.svg", ""}:
            // an empty label still fills its position, so the list keeps its length.
            result.insert(QString::fromUtf8(row.id),
                          {QString::fromUtf8(row.caption), s_iconPrefix + QString::fromUtf8(row.icon),
                           QString::fromUtf8(row.variant)});
        }
        return result;
    }();
    return table;
}

// Positions 0 and 1 match the framework table, so createMainButton can read either list in the
// same way; the variant ids start at position 2. Each of them needs a row in the framework table,
// or its button gets no text.
const QHash<QString, QStringList>& frameworkButtonGroups()
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("prop-group"),
         {QString::fromUtf8("Java\u2122\n.properties"), s_iconPrefix + QStringLiteral("prop-files.svg"),
          QStringLiteral("prop-files"), QStringLiteral("prop-files-utf8")}},
        {QStringLiteral("angular-group"),
         {QStringLiteral("Angular\n..."), s_iconPrefix + QStringLiteral("angular.svg"), QStringLiteral("ngx-translate"),
          QStringLiteral("ng-xliff"), QStringLiteral("angular-transloco")}},
        {QStringLiteral("laravel-group"),
         {QStringLiteral("Laravel\n..."), s_iconPrefix + QStringLiteral("laravel.svg"), QStringLiteral("laravel"),
          QStringLiteral("laravel-json")}},
        {QStringLiteral("ember-group"),
         {QStringLiteral("Ember\n..."), s_iconPrefix + QStringLiteral("ember.svg"), QStringLiteral("ember-yaml"),
          QStringLiteral("ember-json")}},
    };
    return table;
}

} // namespace

QStringList FrameworkButton::frameworkInfo(const QString& id)
{
    return frameworkButtonInfo().value(id);
}

QStringList FrameworkButton::groupInfo(const QString& id)
{
    return frameworkButtonGroups().value(id);
}

FrameworkButton::FrameworkButton(QWidget* parent, const QString& id)
    : QWidget(parent)
{
    const bool isGroup = frameworkButtonGroups().contains(id);
    createMainButton(id, isGroup);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_button);

    if (isGroup) {
        m_variants = new QWidget(this);
        // Starts collapsed: the maximum height of 0 leaves the variants no room until setExpanded
        // raises it.
        m_variants->setMaximumHeight(0);
        m_variantsLayout = new QVBoxLayout(m_variants);
        m_variantsLayout->setContentsMargins(0, 6, 0, 0);
        m_variantsLayout->setSpacing(6);
        m_animation = new QPropertyAnimation(m_variants, "maximumSize", this);
        m_layout->addWidget(m_variants);
        const QStringList group = frameworkButtonGroups().value(id);
        // Skips caption and icon; "ember-group" leaves "ember-yaml" and "ember-json", stacked in
        // this order.
        for (const QString& framework : group.mid(2))
            addVariant(framework);
    }
    // Takes the spare height, so the main button stays at the top while the panel opens.
    m_layout->addStretch(100);
}

void FrameworkButton::createMainButton(const QString& id, bool isGroup)
{
    // For a group this holds the group id, which is not emitted: only its variants select a
    // framework.
    m_frameworkId = id;
    m_button = new QToolButton(this);
    m_button->setIconSize(QSize(32, 32));
    m_button->setFixedSize(s_buttonWidth, s_buttonHeight);
    m_button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_button->setProperty("type", QStringLiteral("frameworkButton"));

    QStringList info = isGroup ? frameworkButtonGroups().value(id) : frameworkButtonInfo().value(id);
    // The fallback needs both entries, because at(0) and at(1) below require them to exist.
    if (info.isEmpty())
        info = {id, QString()};
    m_button->setText(info.at(0));
    if (!info.at(1).isEmpty())
        m_button->setIcon(svgIcon(info.at(1)));

    // A group's button keeps its checked state, and toggled carries it to setExpanded; a plain
    // button selects its framework on each click.
    if (isGroup) {
        m_button->setCheckable(true);
        connect(m_button, &QToolButton::toggled, this, &FrameworkButton::setExpanded);
    } else {
        connect(m_button, &QToolButton::clicked, this, [this] { emit frameworkSelected(m_frameworkId); });
    }
}

void FrameworkButton::addVariant(const QString& framework)
{
    auto* variant = new QToolButton(m_variants);
    variant->setProperty("type", QStringLiteral("frameworkVariant"));
    // value(2) gives an empty string when the id has no row, where at(2) would be out of range.
    variant->setText(frameworkButtonInfo().value(framework).value(2));
    // The main button's fixed size makes its minimum width the current width. Later changes reach
    // the variants through fitCaption.
    variant->setMinimumWidth(m_button->minimumWidth());
    m_variantsLayout->addWidget(variant);
    connect(variant, &QToolButton::clicked, this, [this, framework] { emit frameworkSelected(framework); });
}

void FrameworkButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        fitCaption();
}

void FrameworkButton::showEvent(QShowEvent* event)
{
    // Fits before the base class handles the event, so the button is shown at its final width.
    fitCaption();
    QWidget::showEvent(event);
}

void FrameworkButton::fitCaption()
{
    // The page's style sheet sets the font and the padding; they reach the
    // button when it is polished.
    m_button->ensurePolished();
    const QFontMetrics metrics = m_button->fontMetrics();
    int widest = 0;
    for (const QString& line : m_button->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The style's padding and frame on both sides, and a little air.
    const int margin = 2 * 10 + 2 * 2 + 6;
    // With a margin of 30, a caption line of 80 pixels or less keeps the standard 110, and one of
    // 95 gives 125. The width is computed afresh each time, so it also shrinks back when the font
    // gets smaller.
    const int width = std::max(s_buttonWidth, widest + margin);
    // Ends the work when nothing changed, so repeated show and style events set no sizes again.
    if (m_button->width() == width)
        return;
    m_button->setFixedSize(width, s_buttonHeight);
    if (m_variants) {
        for (QToolButton* variant : m_variants->findChildren<QToolButton*>())
            variant->setMinimumWidth(width);
    }
}

void FrameworkButton::setExpanded(bool checked)
{
    // Asks the layout and not the panel's current size, which is limited by the maximum being
    // animated.
    const QSize hint = m_variantsLayout->sizeHint();
    const QSize target = checked ? hint : QSize(hint.width(), 0);
    // Start from wherever the panel is, so a toggle during a running slide
    // turns it around instead of jumping.
    m_animation->stop();
    m_animation->setStartValue(m_variants->maximumSize());
    m_animation->setEndValue(target);
    m_animation->setDuration(80);
    m_animation->start();
}
