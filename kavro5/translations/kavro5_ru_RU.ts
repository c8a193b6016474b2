<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>application</name>
    <message><source>An error occurred</source><translation>Произошла ошибка</translation></message>
    <message><source>An unexpected error occurred</source><translation>Произошла непредвиденная ошибка</translation></message>
    <message><source>Uknown exception.</source><translation>Неизвестная ошибка.</translation></message>
</context>
<context>
    <name>about_dlg</name>
    <message><source>About</source><translation>О программе</translation></message>
    <message><source>Programm for ORVEN-5 configuration</source><translation>Программа конфигурирования приборов ОРВЕН</translation></message>
    <message><source>Version %1</source><translation>Версия %1</translation></message>
</context>
<context>
    <name>main_window</name>
    <message><source>Configuration files (*%1)</source><translation>Файлы конфигурации (*%1)</translation></message>
    <message><source>Data files (*%1)</source><translation>Файлы данных (*%1)</translation></message>
    <message><source>HTML export files (*%1)</source><translation>Файлы HTML (*%1)</translation></message>
    <message><source>&amp;New</source><translation>&amp;Новая</translation></message>
    <message><source>Create a new configuration</source><translation>Создать новую конфигурацию</translation></message>
    <message><source>&amp;Open...</source><translation>&amp;Открыть...</translation></message>
    <message><source>Open an existing configuration</source><translation>Открыть файл конфигурации</translation></message>
    <message><source>&amp;Save</source><translation>&amp;Сохранить</translation></message>
    <message><source>Save the configuration</source><translation>Сохранить конфигурацию</translation></message>
    <message><source>Save &amp;As...</source><translation>Сохранить &amp;как...</translation></message>
    <message><source>Save the configuration with different name</source><translation>Сохранить конфигурацию под другим именем</translation></message>
    <message><source>&amp;Export to USB...</source><translation>&amp;Экспорт на USB...</translation></message>
    <message><source>Export the configuration to USB stick</source><translation>Записать конфигурацию на USB-накопитель</translation></message>
    <message><source>&amp;Quit</source><translation>&amp;Выход</translation></message>
    <message><source>Quit the application</source><translation>Завершить работу программы</translation></message>
    <message><source>&amp;Copy</source><translation>&amp;Копировать</translation></message>
    <message><source>Copy the object to clipboard</source><translation>Копировать объект в буфер</translation></message>
    <message><source>&amp;Paste</source><translation>&amp;Вставить</translation></message>
    <message><source>Paste the object from clipboard</source><translation>Вставить объект из буфера</translation></message>
    <message><source>&amp;Read configuration...</source><translation>&amp;Прочитать конфигурацию...</translation></message>
    <message><source>Read configuration from device</source><translation>Прочитать конфигурацию из прибора</translation></message>
    <message><source>&amp;Write configuration...</source><translation>&amp;Записать конфигурацию...</translation></message>
    <message><source>Write configuration to device</source><translation>Записать конфигурацию в прибор</translation></message>
    <message><source>&amp;Verify configuration...</source><translation>&amp;Сверить конфигурацию...</translation></message>
    <message><source>Verify configuration in device</source><translation>Сверить конфигурацию прибора</translation></message>
    <message><source>&amp;Validate configuration...</source><translation>П&amp;роверить конфигурацию...</translation></message>
    <message><source>Validate configuration</source><translation>Проверить конфигурацию</translation></message>
    <message><source>&amp;Settings...</source><translation>&amp;Параметры обмена...</translation></message>
    <message><source>Device settings</source><translation>Параметры обмена с прибором</translation></message>
    <message><source>&amp;Time settings...</source><translation>&amp;Время прибора...</translation></message>
    <message><source>Time settings</source><translation>Время прибора</translation></message>
    <message><source>&amp;Pass settings...</source><translation>Па&amp;роли...</translation></message>
    <message><source>Pass settings</source><translation>Пароли прибора</translation></message>
    <message><source>Help &amp;content...</source><translation>&amp;Содержание справки...</translation></message>
    <message><source>Show the application&apos;s help</source><translation>Показать справку программы</translation></message>
    <message><source>&amp;About</source><translation>&amp;О программе</translation></message>
    <message><source>Show the application&apos;s About box</source><translation>Сведения о программе</translation></message>
    <message><source>About &amp;Qt</source><translation>О &amp;Qt</translation></message>
    <message><source>Show the Qt library&apos;s About box</source><translation>Сведения о библиотеке Qt</translation></message>
    <message><source>&amp;Export...</source><translation>&amp;Экспорт в HTML...</translation></message>
    <message><source>Export configuration</source><translation>Экспорт конфигурации в HTML</translation></message>
    <message><source>&amp;View mode</source><translation>Режим &amp;просмотра</translation></message>
    <message><source>View mode</source><translation>Режим просмотра</translation></message>
    <message><source>&amp;Hide disabled</source><translation>&amp;Скрывать неактивные</translation></message>
    <message><source>Hide disabled</source><translation>Скрывать неактивные каналы</translation></message>
    <message><source>&amp;File</source><translation>&amp;Файл</translation></message>
    <message><source>Last files</source><translation>Последние файлы</translation></message>
    <message><source>&amp;Edit</source><translation>&amp;Правка</translation></message>
    <message><source>&amp;View</source><translation>&amp;Вид</translation></message>
    <message><source>Toolbars</source><translation>Панели инструментов</translation></message>
    <message><source>&amp;Device</source><translation>&amp;Прибор</translation></message>
    <message><source>&amp;Help</source><translation>&amp;Справка</translation></message>
    <message><source>Standard</source><translation>Стандартная</translation></message>
    <message><source>An error occurred</source><translation>Произошла ошибка</translation></message>
    <message><source>An unexpected error occurred</source><translation>Произошла непредвиденная ошибка</translation></message>
    <message><source>Uknown exception.</source><translation>Неизвестная ошибка.</translation></message>
    <message><source>Save configuration?</source><translation>Сохранить конфигурацию?</translation></message>
    <message><source>Open config</source><translation>Открыть конфигурацию</translation></message>
    <message><source>Save config</source><translation>Сохранить конфигурацию</translation></message>
    <message><source>Export to HTML</source><translation>Экспорт в HTML</translation></message>
</context>
<context>
    <name>QtTreePropertyBrowser</name>
    <message><source>Property</source><translation>Свойство</translation></message>
    <message><source>Value</source><translation>Значение</translation></message>
</context>
<context>
    <name>QwwColorComboBox</name>
    <message><source>Other...</source><translation>Другой...</translation></message>
</context>
<context>
    <name>progress_dlg</name>
    <message><source>Data communication</source><translation>Обмен данными</translation></message>
    <message><source>Phase</source><translation>Этап</translation></message>
    <message><source>Stage</source><translation>Шаг</translation></message>
    <message><source>Interrupt</source><translation>Прервать</translation></message>
</context>
<context>
    <name>radio_dlg</name>
    <message><source>Canvas</source><translation>Холст</translation></message>
    <message><source>Elements</source><translation>Элементы</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
</context>
<context>
    <name>exch_params_dlg</name>
    <message><source>Exchange parameters</source><translation>Параметры обмена</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
</context>
<context>
    <name>export_usb_dlg</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
    <message><source>Select a directory</source><translation>Выберите папку</translation></message>
</context>
<context>
    <name>input_pass_dlg</name>
    <message><source>Input Pass</source><translation>Ввод пароля</translation></message>
    <message><source>Pa&amp;ssword</source><translation>&amp;Пароль</translation></message>
    <message><source>Check</source><translation>Проверить</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
</context>
<context>
    <name>validator_dlg</name>
    <message><source>Configuration errors</source><translation>Ошибки конфигурации</translation></message>
    <message><source>Go on</source><translation>Продолжить</translation></message>
    <message><source>Go</source><translation>Перейти</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
</context>
<context>
    <name>validator</name>
    <message><source>Elements count exceeded for this version</source><translation>Количество элементов превышает допустимое для этой версии</translation></message>
    <message><source>Screen element %s must has at least digits as in scale</source><translation>Элемент %s должен показывать не меньше разрядов, чем у шкалы</translation></message>
    <message><source>Screen element %s value %g dublicated</source><translation>Элемент %s: значение %g повторяется</translation></message>
    <message><source>Screen element %s channel %s init value %g not in list</source><translation>Элемент %s: канал %s, начального значения %g нет в списке</translation></message>
    <message><source>Screen element %s name values must be in ascend order</source><translation>Элемент %s: значения списка должны идти по возрастанию</translation></message>
    <message><source>Screen element %s channel %s out of scale</source><translation>Элемент %s: канал %s, значение за пределами шкалы</translation></message>
    <message><source>Screen element %s mnemo num not exist</source><translation>Элемент %s: всплывающего окна с этим номером нет</translation></message>
    <message><source>Screen element %s face right side out of canvas</source><translation>Элемент %s: правый край всплывающего окна за пределами экрана</translation></message>
    <message><source>Screen element %s bottom side out of canvas</source><translation>Элемент %s: нижний край всплывающего окна за пределами экрана</translation></message>
    <message><source>Screen element %s image %s not in library</source><translation>Элемент %s: картинки %s нет в библиотеке</translation></message>
    <message><source>Element %s chan matching edit chan</source><translation>Элемент %s: канал изменения совпадает с каналом элемента</translation></message>
    <message><source>Screen element %s channel %s can't be RIM or PWM</source><translation>Элемент %s: канал %s не может быть ШИМ</translation></message>
    <message><source>%s out of canvas</source><translation>%s за пределами экрана</translation></message>
    <message><source>Extra string counts exceeded</source><translation>Превышено количество дополнительных строк списков</translation></message>
    <message><source>No any elements</source><translation>Нет ни одного элемента</translation></message>
    <message><source>%s is empty</source><translation>%s канал не задан</translation></message>
    <message><source>%s %s not found</source><translation>%s канал %s не найден</translation></message>
    <message><source>%s %s is disabled</source><translation>%s канал %s отключен</translation></message>
    <message><source>%s is unknown: %s</source><translation>%s неизвестный канал: %s</translation></message>
    <message><source>Stat channel %d:</source><translation>Канал статистики %d:</translation></message>
    <message><source>Stat channel %s is not set type</source><translation>Канал статистики %s: не задан вид статистики</translation></message>
    <message><source>Stat item %s type %s duplication</source><translation>Статистика канала %s вида %s задана повторно</translation></message>
    <message><source>Channel %s can&apos;t be PWM or RIM</source><translation>Канал %s не может быть ШИМ</translation></message>
    <message><source>No any channels</source><translation>Нет ни одного канала</translation></message>
    <message><source>Passes %s and %s equal</source><translation>Совпадают пароли: %s и %s</translation></message>
    <message><source>Autologon user %s must be enabled</source><translation>Пользователь автовхода (%s) должен быть включен</translation></message>
    <message><source>All user are disabled</source><translation>Все пользователи отключены</translation></message>
    <message><source>User %d: Password not correct</source><translation>Пользователь %d: недопустимый пароль</translation></message>
    <message><source>User %d: Logon channel equels logoff</source><translation>Пользователь %d: канал входа совпадает с каналом выхода</translation></message>
    <message><source>User %d: Default password is in use</source><translation>Пользователь %d: используется пароль по умолчанию</translation></message>
</context>
<context>
    <name>msch_list</name>
    <message><source>size</source><translation>размер</translation></message>
    <message><source>caption</source><translation>заголовок</translation></message>
    <message><source>images</source><translation>картинки</translation></message>
</context>
<context>
    <name>msch_canvas</name>
    <message><source>Mnemo max elements count %d exceeded.</source><translation>Превышено максимальное количество элементов мнемосхем: %d.</translation></message>
    <message><source>Message</source><translation>Сообщение</translation></message>
    <message><source>Can&apos;t load image</source><translation>Не удалось загрузить изображение</translation></message>
    <message><source>Image opening</source><translation>Открытие изображения</translation></message>
    <message><source>The upload image sizes %1 %2x%3 pixels.</source><translation>Размеры загружаемого изображения %1 %2x%3 пикселей.</translation></message>
    <message><source>exceeds</source><translation>превышают</translation></message>
    <message><source>less than</source><translation>меньше</translation></message>
    <message><source>Choose action:</source><translation>Выберите действие:</translation></message>
    <message><source>Centre image on the canvas of mnemonic scheme%1</source><translation>Разместить изображение по центру мнемосхемы%1</translation></message>
    <message><source> and crop it</source><translation> и обрезать его</translation></message>
    <message><source>%1 image size and keep aspect ratio</source><translation>%1 изображение с сохранением пропорций</translation></message>
    <message><source>Reduce</source><translation>Уменьшить</translation></message>
    <message><source>Stretch</source><translation>Растянуть</translation></message>
    <message><source>Context menu</source><translation>Контекстное меню</translation></message>
    <message><source>State1</source><translation>Состояние 1</translation></message>
    <message><source>State2</source><translation>Состояние 2</translation></message>
    <message><source>State3</source><translation>Состояние 3</translation></message>
    <message><source>State4</source><translation>Состояние 4</translation></message>
    <message><source>State5</source><translation>Состояние 5</translation></message>
    <message><source>State6</source><translation>Состояние 6</translation></message>
    <message><source>State7</source><translation>Состояние 7</translation></message>
    <message><source>State8</source><translation>Состояние 8</translation></message>
    <message><source>START</source><translation>СТАРТ</translation></message>
</context>
<context>
    <name>library_dlg</name>
    <message><source>Library</source><translation>Библиотека</translation></message>
    <message><source>Images</source><translation>Изображения</translation></message>
    <message><source>Add image...</source><translation>Добавить изображение...</translation></message>
    <message><source>Remov</source><translation>Удалить</translation></message>
    <message><source>Remove all</source><translation>Удалить все</translation></message>
    <message><source>Save all...</source><translation>Сохранить все...</translation></message>
    <message><source>Open Images</source><translation>Открытие изображений</translation></message>
    <message><source>Image Files (%1%)</source><translation>Файлы изображений (%1%)</translation></message>
    <message><source>Images max elements count exceeded.</source><translation>Превышено максимальное количество изображений.</translation></message>
    <message><source>Image %s size exceed %d.</source><translation>Размер изображения %s превышает %d.</translation></message>
    <message><source>File %1 already in list.</source><translation>Файл %1 уже есть в списке.</translation></message>
    <message><source>Image %1 is used by:
%2

Remove it? These elements will show no image.</source><translation>Изображение %1 используется элементами:
%2

Удалить его? Элементы останутся без изображения.</translation></message>
    <message><source>Images are used by:
%1

Remove them all? These elements will show no image.</source><translation>Изображения используются элементами:
%1

Удалить все изображения? Элементы останутся без изображений.</translation></message>
    <message><source>Remove all images from the library?</source><translation>Удалить все изображения из библиотеки?</translation></message>
    <message><source>and %1 more</source><translation>и ещё %1</translation></message>
    <message><source>Open Directory</source><translation>Выбор папки</translation></message>
    <message><source>Can&apos;t read image %1.</source><translation>Не удалось прочитать изображение %1.</translation></message>
    <message><source>Images not saved: %1.</source><translation>Не сохранены изображения: %1.</translation></message>
</context>
<context>
    <name>filepath</name>
    <message><source>Open Image</source><translation>Открытие изображения</translation></message>
    <message><source>Image Files (%1%)</source><translation>Файлы изображений (%1%)</translation></message>
</context>
<context>
    <name>rig</name>
    <message><source>View: %s</source><translation>Просмотр: %s</translation></message>
    <message><source>View: %s 
Edit: %s</source><translation>Просмотр: %s 
Изменение: %s</translation></message>
    <message><source>VIEW: %s</source><translation>ПРОСМОТР: %s</translation></message>
    <message><source>regVIEW: %s 
regEDIT: %s 
regCONTROL: %s</source><translation>ПРОСМОТР: %s 
УПРАВЛЕНИЕ КОНТУРОМ: %s 
ИЗМЕНЕНИЕ ПАРАМЕТРОВ: %s</translation></message>
    <message><source>VIEW: %s 
START_STOP: %s 
PAUSE: %s</source><translation>ПРОСМОТР: %s 
ПУСК/ОСТАНОВ: %s 
ПАУЗА: %s</translation></message>
    <message><source>VIEW: %s 
EDIT: %s</source><translation>ПРОСМОТР: %s 
ИЗМЕНЕНИЕ: %s</translation></message>
</context>
<context>
    <name>msch_canvas</name>
    <message><source>Stage</source><translation>Этап</translation></message>
    <message><source>Work</source><translation>Работа</translation></message>
    <message><source>Pause</source><translation>Пауза</translation></message>
    <message><source>Length</source><translation>Длительность</translation></message>
</context>
<context>
    <name>msch_editor</name>
    <message><source>Save mnemo image</source><translation>Сохранить подложку</translation></message>
    <message><source>Clear</source><translation>Очистить</translation></message>
    <message><source>Clear all elements</source><translation>Удалить все элементы</translation></message>
    <message><source>Relative to elements</source><translation>Относительно элементов</translation></message>
    <message><source>Absolute to canvas</source><translation>Относительно холста</translation></message>
    <message><source>Alignment</source><translation>Выравнивание</translation></message>
    <message><source>Lock/Unlock moving/resize by mouse</source><translation>Запретить/разрешить перемещение и изменение размеров мышью</translation></message>
</context>
<context>
    <name>msch</name>
    <message><source>bg_image</source><translation>подложка</translation></message>
    <message><source>color</source><translation>цвет</translation></message>
    <message><source>face size x</source><translation>ширина окна</translation></message>
    <message><source>face size y</source><translation>высота окна</translation></message>
    <message><source>size</source><translation>количество элементов</translation></message>
</context>
<context>
    <name>msch_element</name>
    <message><source>Back color</source><translation>Цвет фона</translation></message>
    <message><source>Backcolor</source><translation>Цвет фона</translation></message>
    <message><source>Ban slider</source><translation>Запрет ползунка</translation></message>
    <message><source>Banner text</source><translation>Текст транспаранта</translation></message>
    <message><source>Banner text[0]</source><translation>Текст транспаранта[0]</translation></message>
    <message><source>Bg color</source><translation>Цвет фона</translation></message>
    <message><source>Blocked type</source><translation>Тип блокировки</translation></message>
    <message><source>Button is ref</source><translation>Номер окна по каналу</translation></message>
    <message><source>Button mnemo num</source><translation>Номер окна кнопки</translation></message>
    <message><source>Button mnemo x</source><translation>Положение окна кнопки по X</translation></message>
    <message><source>Button mnemo y</source><translation>Положение окна кнопки по Y</translation></message>
    <message><source>Button mode</source><translation>Режим кнопки</translation></message>
    <message><source>Button move mode</source><translation>Режим перехода кнопки</translation></message>
    <message><source>Button move num</source><translation>Номер перехода кнопки</translation></message>
    <message><source>Button ref chan</source><translation>Канал номера окна</translation></message>
    <message><source>Color limits</source><translation>Цвета уставок</translation></message>
    <message><source>Color</source><translation>Цвет</translation></message>
    <message><source>Confirmation button</source><translation>Подтверждение нажатия</translation></message>
    <message><source>Digits</source><translation>Разрядность</translation></message>
    <message><source>Disc color</source><translation>Цвет диска</translation></message>
    <message><source>Dont show static</source><translation>Не показывать в покое</translation></message>
    <message><source>Edit chan</source><translation>Канал изменения</translation></message>
    <message><source>Edit</source><translation>Изменение</translation></message>
    <message><source>Font size</source><translation>Размер шрифта</translation></message>
    <message><source>Grad colors</source><translation>Цвета градиента</translation></message>
    <message><source>Height</source><translation>Высота</translation></message>
    <message><source>Hide elements</source><translation>Скрытие элементов</translation></message>
    <message><source>Icon</source><translation>Пиктограмма</translation></message>
    <message><source>Image path</source><translation>Изображение</translation></message>
    <message><source>Image path2</source><translation>Изображение 2</translation></message>
    <message><source>Interface type</source><translation>Тип интерфейса</translation></message>
    <message><source>Legend color</source><translation>Цвет легенды</translation></message>
    <message><source>Legend pos</source><translation>Положение легенды</translation></message>
    <message><source>Limits</source><translation>Уставки</translation></message>
    <message><source>Lims</source><translation>Уставки</translation></message>
    <message><source>Mnemo button</source><translation>Кнопка вызова окна</translation></message>
    <message><source>Move button</source><translation>Кнопка перехода</translation></message>
    <message><source>Num</source><translation>Номер</translation></message>
    <message><source>Param type</source><translation>Тип параметра</translation></message>
    <message><source>Priority</source><translation>Приоритет</translation></message>
    <message><source>Rotate directory</source><translation>Направление вращения</translation></message>
    <message><source>Show legend</source><translation>Показывать легенду</translation></message>
    <message><source>Show value</source><translation>Показывать значение</translation></message>
    <message><source>Speed</source><translation>Скорость</translation></message>
    <message><source>St</source><translation>Состояние</translation></message>
    <message><source>State</source><translation>Состояние</translation></message>
    <message><source>Status</source><translation>Статус</translation></message>
    <message><source>Time format</source><translation>Формат времени</translation></message>
    <message><source>Time type</source><translation>Тип времени</translation></message>
    <message><source>Transparent</source><translation>Прозрачность</translation></message>
    <message><source>Use one</source><translation>Одно изображение</translation></message>
    <message><source>Value prec</source><translation>Точность значения</translation></message>
    <message><source>Valve type</source><translation>Тип клапана</translation></message>
    <message><source>Vertical size</source><translation>Вертикальный размер</translation></message>
    <message><source>Width</source><translation>Ширина</translation></message>
    <message><source>color</source><translation>цвет</translation></message>
    <message><source>dir</source><translation>направление</translation></message>
    <message><source>font size</source><translation>размер шрифта</translation></message>
    <message><source>height</source><translation>высота</translation></message>
    <message><source>text</source><translation>текст</translation></message>
</context>
<context>
    <name>msch_element_trend</name>
    <message><source>Chan</source><translation>Канал</translation></message>
    <message><source>Color</source><translation>Цвет</translation></message>
    <message><source>Period</source><translation>Период</translation></message>
    <message><source>Show legend</source><translation>Показывать легенду</translation></message>
    <message><source>Thick trend</source><translation>Толстая линия</translation></message>
</context>
<context>
    <name>msch_element_value_items</name>
    <message><source>Ban arrow inp</source><translation>Запрет ввода стрелками</translation></message>
    <message><source>Ban hand inp</source><translation>Запрет ручного ввода</translation></message>
    <message><source>Items count</source><translation>Количество значений</translation></message>
    <message><source>Number</source><translation>Число</translation></message>
    <message><source>Prec</source><translation>Точность</translation></message>
    <message><source>Type</source><translation>Тип</translation></message>
    <message><source>names</source><translation>названия</translation></message>
</context>
<context>
    <name>ComboTree</name>
    <message><source>None</source><translation>Нет</translation></message>
</context>
<context>
    <name>report_dlg</name>
    <message><source>Application error occured</source><translation>Ошибка программы</translation></message>
    <message><source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Orven configuration error occured.&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;The application have closed.&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Sorry.&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:400;&quot;&gt;Unsaved data may be lost.&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Send a report to Lumetra&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:400;&quot;&gt;The report have created. &lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source><translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Ошибка в программе конфигурирования ОРВЕН.&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Программа закрыта.&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Приносим извинения.&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:400;&quot;&gt;Несохраненные данные могли быть потеряны.&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Отправьте отчет в IC Lumetra&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:400;&quot;&gt;Отчет создан. &lt;/span&gt;&lt;/p&gt;&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation></message>
    <message><source>Show Report</source><translation>Показать отчет</translation></message>
    <message><source>Send dump</source><translation>Отправить отчет</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
</context>
<context>
    <name>crashrpt::report_dlg</name>
    <message><source>the crash log (the system and the paths of the program&apos;s files, which may name your home folder)</source><translation>журнал сбоя (сведения о системе и пути к файлам программы, в которых может быть имя вашей папки)</translation></message>
    <message><source>the program&apos;s memory at the failure (which may hold parts of the open configuration)</source><translation>снимок памяти программы в момент сбоя (в нем могут оказаться части открытой конфигурации)</translation></message>
    <message><source>the copy of the configuration saved at the failure</source><translation>копию конфигурации, сохраненную при сбое</translation></message>
    <message><source>the backup copy of the configuration</source><translation>резервную копию конфигурации</translation></message>
    <message><source>the log of exceptions</source><translation>журнал исключений</translation></message>
    <message><source>Show Report lists its files and what they hold.</source><translation>Кнопка «Показать отчет» покажет его файлы и их содержимое.</translation></message>
    <message><source>%1 and %2</source><translation>%1 и %2</translation></message>
    <message><source>It holds %1.</source><translation>Он содержит %1.</translation></message>
</context>
<context>
    <name>report_details_dlg</name>
    <message><source>Error report&apos;s content</source><translation>Содержимое отчета об ошибке</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
</context>
<context>
    <name>crashrpt</name>
    <message><source>Save error report</source><translation>Сохранение отчета об ошибке</translation></message>
</context>
<context>
    <name>crashrpt::report_details_dlg</name>
    <message><source>Filename</source><translation>Файл</translation></message>
    <message><source>Description</source><translation>Описание</translation></message>
    <message><source>Size, bytes</source><translation>Размер, байт</translation></message>
    <message><source>Crash minidump file</source><translation>Снимок памяти программы в момент сбоя</translation></message>
    <message><source>Crash log file</source><translation>Журнал сбоя</translation></message>
    <message><source>Configuration file</source><translation>Конфигурация, сохраненная при сбое</translation></message>
    <message><source>Backup configuration file</source><translation>Резервная копия конфигурации</translation></message>
    <message><source>Exceptions file</source><translation>Журнал исключений</translation></message>
</context>
</TS>
