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
    <message><source>Save confirm</source><translation>Сохранение</translation></message>
    <message><source>Save configuration?</source><translation>Сохранить конфигурацию?</translation></message>
    <message><source>Yes</source><translation>Да</translation></message>
    <message><source>No</source><translation>Нет</translation></message>
    <message><source>Cancel</source><translation>Отмена</translation></message>
    <message><source>Open config</source><translation>Открыть конфигурацию</translation></message>
    <message><source>Save config</source><translation>Сохранить конфигурацию</translation></message>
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
    <message><source>Image %s is used: %s -&gt; %s.</source><translation>Изображение %s используется: %s -&gt; %s.</translation></message>
    <message><source>Open Directory</source><translation>Выбор папки</translation></message>
    <message><source>Can&apos;t read image %1.</source><translation>Не удалось прочитать изображение %1.</translation></message>
    <message><source>Images not saved: %1.</source><translation>Не сохранены изображения: %1.</translation></message>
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
</TS>
